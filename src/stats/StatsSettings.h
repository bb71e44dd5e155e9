#pragma once
#include "formkit/SettingsPage.h"

#include "stats/RecapSheet.h"

#include <QPointer>

class QLabel;

namespace dorvali {

class AppModel;
class BrandButton;
class DaysChart;
class Heatmap;
class LevelBar;
class RecapSheet;
class StatTile;
class ViewRefresh;
class ZubWidget;

// The Stats tab: level card, personal bests, the last fourteen days and the
// hour-by-weekday heat map. It reads the model and writes nothing to it;
// its one state is whether the recap sheet is open.
class StatsSettings : public SettingsPage {
    Q_OBJECT
public:
    explicit StatsSettings(AppModel &model, QWidget *parent = nullptr);

    // Opens the weekly recap sheet (the "Weekly recap" button).
    void openRecap();
    bool showRecap() const { return !recap_.isNull(); }
    RecapSheet *recapSheet() const { return recap_; }

    // The pieces, for tests.
    QLabel *levelTitle() const { return levelTitle_; }
    LevelBar *levelBar() const { return levelBar_; }
    QLabel *tapsToLevel() const { return tapsToLevel_; }
    BrandButton *recapButton() const { return recapButton_; }
    QList<StatTile *> tiles() const { return tiles_; }
    DaysChart *chart() const { return chart_; }
    QLabel *streakValue() const { return streak_; }
    QLabel *todayValue() const { return today_; }
    QLabel *allTimeValue() const { return allTime_; }
    Heatmap *heatmap() const { return heatmap_; }
    ZubWidget *buddy() const { return buddy_; }
    ViewRefresh *viewRefresh() const { return refresh_; }

private:
    void refresh();

    AppModel &model_;
    ZubWidget *buddy_;
    QLabel *levelTitle_;
    LevelBar *levelBar_;
    QLabel *tapsToLevel_;
    BrandButton *recapButton_;
    QList<StatTile *> tiles_;
    DaysChart *chart_;
    QLabel *streak_;
    QLabel *today_;
    QLabel *allTime_;
    Heatmap *heatmap_;
    QPointer<RecapSheet> recap_;
    ViewRefresh *refresh_ = nullptr;
};

} // namespace dorvali
