#pragma once
#include <QString>

namespace dorvali {

// The user's configuration folder: $XDG_CONFIG_HOME when it is an absolute
// path, else ~/.config (the XDG base-directory rule).
QString xdgConfigHome();
// The user's cache folder: $XDG_CACHE_HOME when absolute, else ~/.cache.
QString xdgCacheHome();

// Makes `path` and any missing folders above it, each new one readable by the
// owner only (0700, as the base-directory rule asks); folders that exist keep
// their mode. True when `path` is a folder afterwards.
bool makePrivatePath(const QString &path);

} // namespace dorvali
