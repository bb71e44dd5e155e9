#pragma once
#include "platform/StoredState.h"
#include <QString>

// Names of the statistics keys in the preferences store come from the stored
// state's list (platform/StoredState.h). The preference keys live in the
// model's preference list (PreferenceList.h).
namespace dorvali::storedKey {

// Where a stored value that could not be read is kept, once, so that the
// next save of the key itself does not destroy it.
inline QString unreadable(const QString &key) { return key + QStringLiteral(".unreadable"); }

} // namespace dorvali::storedKey
