#pragma once
#include <QWidget>

class QToolButton;

namespace dorvali {

class HotkeyRegistry;

// Records one global shortcut. Shows the combination the registry holds for
// `name` (or a prompt when there is none). A click starts listening: the
// registry's grabs pause, the next key pressed with Ctrl, Alt or Super
// becomes the shortcut and is stored at once (the registry grabs it, so it
// works right away); Escape or leaving the field cancels. The clear button
// removes the combination. Without a registry the field is disabled.
class ShortcutRecorder : public QWidget {
    Q_OBJECT
public:
    ShortcutRecorder(HotkeyRegistry *registry, const QString &name, QWidget *parent = nullptr);
    ~ShortcutRecorder() override;

    QString name() const { return name_; }
    bool isRecording() const { return recording_; }
    // The text the field shows now.
    QString text() const;
    QToolButton *clearButton() const { return clear_; }

    void startRecording();
    void stopRecording();
    // Handles a key press while listening: key code, HotkeyCombo modifier bits.
    void recordKey(int keyCode, int modifiers);
    QSize sizeHint() const override { return {150, 24}; }

signals:
    void recordedChanged();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void refresh();

    HotkeyRegistry *registry_;
    QString name_;
    bool recording_ = false;
    bool rejected_ = false;
    QString shown_;
    QToolButton *clear_;
};

} // namespace dorvali
