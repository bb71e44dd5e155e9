#pragma once
#include <QDialog>
#include <functional>
#include <optional>

class QPushButton;

namespace dorvali {

class AppModel;
class BrandButton;

// The weekly recap sheet over the settings window: the card of this week,
// which follows the model while open, and buttons to copy it as a PNG or
// save it to a file. Done and Escape close it.
class RecapSheet : public QDialog {
    Q_OBJECT
public:
    // Asks where to save, proposing a name; none when the user cancels.
    using SaveChooser = std::function<std::optional<QString>(QWidget *parent, const QString &name)>;

    explicit RecapSheet(AppModel &model, QWidget *parent = nullptr);

    // The default asks with the PNG-only save dialog; tests put in their own.
    void setSaveChooser(SaveChooser chooser) { chooseSave_ = std::move(chooser); }

    void copyImage();
    void saveImage();
    bool copied() const { return copied_; }

    QPushButton *doneButton() const { return done_; }
    QPushButton *copyButton() const { return copy_; }
    BrandButton *saveButton() const { return save_; }
    QWidget *preview() const { return preview_; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    AppModel &model_;
    SaveChooser chooseSave_;
    bool copied_ = false;
    QPushButton *done_;
    QPushButton *copy_;
    BrandButton *save_;
    QWidget *preview_;
};

} // namespace dorvali
