#pragma once
#include <QString>

namespace dorvali {

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute
// path, else ~/.config (the XDG base-directory rule).
QString xdgConfigHome();

} // namespace dorvali
