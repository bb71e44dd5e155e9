#pragma once
#include "onboarding/OnboardingWidgets.h"

#include <QList>

class QAbstractButton;
class QPlainTextEdit;

namespace dorvali {

class KeyTile;
struct OnboardingContext;

// The try-it step: pick one of the ten keyboards (each pick plays a preview),
// see the current one, and type into a field while the real key capture
// makes the sound and Zub bounces.
class TryItPage : public CardPage {
    Q_OBJECT
public:
    TryItPage(OnboardingContext &context, QWidget *parent = nullptr);

    const QList<KeyTile *> &tiles() const { return tiles_; }
    QPlainTextEdit *field() const { return field_; }
    QAbstractButton *soundsOffLink() const { return soundsOff_; }
    bool showsGrantedLine() const;
    QString currentName() const;
    // The header buddy's mood: the model's, with sleepy and asleep shown as happy.
    static Mood headerMood(Mood modelMood);

protected:
    void showEvent(QShowEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    void refresh();
    void refreshZub();

    OnboardingContext &context_;
    ZubBox *zub_;
    QWidget *granted_;
    QList<KeyTile *> tiles_;
    class KeySwatch *swatch_;
    QLabel *name_;
    QLabel *blurb_;
    QPlainTextEdit *field_;
    QWidget *fieldFrame_;
    QAbstractButton *soundsOff_;
};

} // namespace dorvali
