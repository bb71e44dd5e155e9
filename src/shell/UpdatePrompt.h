#pragma once
#include "platform/Updater.h"

class QWidget;

namespace dorvali {

// The texts the user reads after asking for updates.
QString updateResultText(const UpdateCheckResult &result);
// Tells the user what a check found; offers the release page's link when
// there is a newer version (opened in the browser only on request).
void showUpdateResult(QWidget *parent, const UpdateCheckResult &result);

} // namespace dorvali
