#pragma once
#include "formkit/SettingsPage.h"

class QLabel;

namespace dorvali {

class AppModel;
class BadgeCard;
class LevelBar;
class ViewRefresh;

// The Awards tab: how many of the 17 badges are earned, and one card per
// badge, earned with its date or locked with how to earn it. Reads the model
// only.
class AwardsSettings : public SettingsPage {
    Q_OBJECT
public:
    explicit AwardsSettings(AppModel &model, QWidget *parent = nullptr);

    // Badges whose raw name is among the earned ones (other keys do not count).
    static int earnedCount(const AppModel &model);

    QLabel *countLabel() const { return count_; }
    LevelBar *progress() const { return progress_; }
    QList<BadgeCard *> cards() const { return cards_; }
    ViewRefresh *viewRefresh() const { return refresh_; }

private:
    void refresh();

    AppModel &model_;
    QLabel *count_;
    LevelBar *progress_;
    QList<BadgeCard *> cards_;
    ViewRefresh *refresh_ = nullptr;
};

} // namespace dorvali
