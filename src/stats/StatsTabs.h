#pragma once

class QWidget;

namespace dorvali {

class AppModel;

// The Stats and Awards pages of the settings window.
QWidget *makeStatsPage(AppModel &model);
QWidget *makeAwardsPage(AppModel &model);

} // namespace dorvali
