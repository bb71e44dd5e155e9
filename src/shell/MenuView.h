#pragma once
#include "core/model/AppModel.h"

#include <QAbstractButton>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;
class QGridLayout;

namespace dorvali {

class FittedLabel;
class FocusLengthButton;
class GoalRing;
class KeyTile;
class LevelBar;
class LevelPill;
class NoiseTile;
class SymbolIcon;
class ToggleSwitch;
class ViewRefresh;
class ZubWidget;

// The popover's content: the buddy, level, streak and daily goal, the
// permission warning and quiet reason, the sound, buddy and focus controls,
// and the way to the settings and to quitting. It keeps no state of its own:
// every refresh reads the model, every control writes through its setters.
// A change of the model redraws only the rows that show that field: while
// typing, the header's buddy bounces and the counters move, nothing else.
class MenuView : public QWidget {
    Q_OBJECT
public:
    explicit MenuView(AppModel &model, QWidget *parent = nullptr);

    // Platform actions: close the popover, open the settings window, quit.
    std::function<void()> dismiss;
    std::function<void()> openSettings;
    std::function<void()> quit;

    // The gear button's action: close, open the settings window, and raise
    // it again a moment later.
    void openSettingsWindow();
    // Brings the first window whose object name or title contains
    // "Settings" to the front; nothing when there is none.
    static void raiseSettingsWindow();

    // The place of the live buddy in the header (48 x 46).
    QWidget *zubSlot() const { return zubSlot_; }
    // The live buddy over that place (a ZubWidget).
    QWidget *zubView() const { return zubView_; }

    // Reads every shown value from the model again.
    void refresh();
    // How often refresh() has run (the popover runs it when it opens).
    int fullRefreshes() const { return fullRefreshes_; }
    // Time spent so far redrawing rows for model changes, in nanoseconds
    // (the benchmark reads what one key press costs the open popover).
    qint64 changeWorkNanoseconds() const { return changeWork_; }
    // Shows what typing moved (counters, mood, the buddy's bounce): once a
    // frame while open, on opening while closed.
    ViewRefresh *typingRefresh() const { return typing_; }

    // Parts, for tests and screenshots.
    QWidget *permissionBanner() const { return banner_; }
    QWidget *quietReasonLabel() const { return quiet_; }
    FittedLabel *quietReasonText() const { return quietText_; }
    QWidget *volumeRow() const { return volumeRow_; }
    QSlider *volumeSlider() const { return volume_; }
    ToggleSwitch *soundsSwitch() const { return soundsSwitch_; }
    LevelPill *levelPill() const { return levelPill_; }
    QLabel *streakLabel() const { return streakText_; }
    QWidget *streakBox() const { return streak_; }
    QWidget *goalLine() const { return goalLine_; }
    QLabel *goalText() const { return goalText_; }
    GoalRing *goalRing() const { return ring_; }
    LevelBar *levelBar() const { return levelBar_; }
    QLabel *keyboardCaption() const { return keyboardCaption_; }
    const QList<KeyTile *> &keyTiles() const { return tiles_; }
    const QList<NoiseTile *> &noiseTiles() const { return noiseTiles_; }
    QComboBox *bindingPicker() const { return binding_; }
    QLabel *noiseCaption() const { return noiseCaption_; }
    ToggleSwitch *showZubSwitch() const { return showZub_; }
    QWidget *sizeControl() const { return sizeControl_; }
    QSlider *sizeSlider() const { return size_; }
    QLabel *focusText() const { return focusText_; }
    QPushButton *focusStopButton() const { return stop_; }
    const QList<FocusLengthButton *> &focusButtons() const { return focusButtons_; }
    QToolButton *settingsButton() const { return gear_; }
    QToolButton *quitButton() const { return power_; }

private:
    void build();
    QWidget *buildHeader();
    QWidget *buildBanner();
    QWidget *buildQuietReason();
    QWidget *buildVolumeRow();
    QWidget *buildKeyboardSection();
    QWidget *buildNoiseSection();
    QWidget *buildBuddyRow();
    QWidget *buildFocusRow();
    QWidget *buildFooter();
    QWidget *sectionHeader(const QString &title, QLabel **caption);
    void onModelChanged(AppModel::Field field);
    void showTyping();
    // One per row; `field` is the change that asks (none: all of them).
    void refreshCounters(std::optional<AppModel::Field> field);
    void refreshZub();
    void refreshSounds();
    void refreshBanner();
    void refreshQuietReason();
    void refreshVolume();
    void refreshKeyboards();
    void refreshNoise();
    void refreshBuddyRow();
    void refreshFocus();
    void placeZub();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:

    AppModel &model_;
    QWidget *zubSlot_ = nullptr;
    QWidget *zubView_ = nullptr;
    ZubWidget *headerZub_ = nullptr;
    int fullRefreshes_ = 0;
    qint64 streakTaps_ = 0;
    int shownLevel_ = -1;
    qint64 changeWork_ = 0;
    // The fields every key press may move.
    static constexpr FieldSet kTypingFields{AppModel::Field::tapsToday, AppModel::Field::totalTaps,
                                            AppModel::Field::history,   AppModel::Field::countingDay,
                                            AppModel::Field::tick,      AppModel::Field::mood,
                                            AppModel::Field::look};
    FieldSet typingPending_;
    ViewRefresh *typing_ = nullptr;
    bool goalReachedShown_ = false;
    LevelPill *levelPill_ = nullptr;
    QWidget *streak_ = nullptr;
    QLabel *streakText_ = nullptr;
    QWidget *goalLine_ = nullptr;
    GoalRing *ring_ = nullptr;
    QLabel *goalText_ = nullptr;
    LevelBar *levelBar_ = nullptr;
    ToggleSwitch *soundsSwitch_ = nullptr;
    QWidget *banner_ = nullptr;
    QWidget *quiet_ = nullptr;
    FittedLabel *quietText_ = nullptr;
    QWidget *volumeRow_ = nullptr;
    QSlider *volume_ = nullptr;
    QLabel *keyboardCaption_ = nullptr;
    QList<KeyTile *> tiles_;
    QList<NoiseTile *> noiseTiles_;
    QComboBox *binding_ = nullptr;
    QLabel *noiseCaption_ = nullptr;
    ToggleSwitch *showZub_ = nullptr;
    QWidget *sizeControl_ = nullptr;
    QSlider *size_ = nullptr;
    QWidget *focusRunning_ = nullptr;
    QWidget *focusIdle_ = nullptr;
    QLabel *focusText_ = nullptr;
    QPushButton *stop_ = nullptr;
    QList<FocusLengthButton *> focusButtons_;
    QToolButton *gear_ = nullptr;
    QToolButton *power_ = nullptr;
};

// One special-noise tile: a glossy ball, ringed in the accent colour when chosen.
class NoiseTile : public QAbstractButton {
    Q_OBJECT
public:
    NoiseTile(const QString &id, const QString &name, const QColor &color,
              QWidget *parent = nullptr);
    QString id() const { return id_; }
    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected) { setChecked(selected); }
    QSize sizeHint() const override { return {30, 30}; }

protected:
    void paintEvent(QPaintEvent *) override;
    void nextCheckState() override {}

private:
    QString id_;
    QColor color_;
};

} // namespace dorvali
