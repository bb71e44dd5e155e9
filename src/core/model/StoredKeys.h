#pragma once
#include <QString>

// Names of the statistics keys in the preferences store. The preference keys
// live in the model's preference table (AppModelPersistence.cpp).
namespace dorvali::storedKey {

inline const QString history = QStringLiteral("history");
inline const QString tapsToday = QStringLiteral("tapsToday");
inline const QString tapsDay = QStringLiteral("tapsDay");
inline const QString totalTaps = QStringLiteral("totalTaps");
inline const QString records = QStringLiteral("records");
inline const QString ownedHats = QStringLiteral("ownedHats");

// Where a stored value that could not be read is kept, once, so that the
// next save of the key itself does not destroy it.
inline QString unreadable(const QString &key) { return key + QStringLiteral(".unreadable"); }

} // namespace dorvali::storedKey
