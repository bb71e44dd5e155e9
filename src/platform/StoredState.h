#pragma once
#include <QString>

// Everything kept in the preferences store besides the model's preferences
// (core/model/PreferenceList.h), once, with its scope:
//   statistics: counts the model reads at launch and saves as they move;
//   setting:    a user's choice kept outside the model (the shortcuts, one key
//               per shortcut name after the prefix; automatic update checks);
//   state:      where the program was left (the buddy window's frame, the
//               first-run window's progress).
//
//   X(scope, name, "stored key")
#define DORVALI_STORED_STATE(X)                                                                    \
    X(statistics, history, "history")                                                              \
    X(statistics, tapsToday, "tapsToday")                                                          \
    X(statistics, tapsDay, "tapsDay")                                                              \
    X(statistics, totalTaps, "totalTaps")                                                          \
    X(statistics, records, "records")                                                              \
    X(statistics, ownedHats, "ownedHats")                                                          \
    X(setting, globalShortcutPrefix, "globalShortcut_")                                            \
    X(setting, updaterAutomaticChecks, "updaterAutomaticChecks")                                   \
    X(state, zubWindow, "ZubWindow")                                                               \
    X(state, onboardingStep, "onboardingStep")                                                     \
    X(state, onboardingAsked, "onboardingAsked")                                                   \
    X(state, onboarded, "onboarded")

namespace dorvali::storedKey {

#define DORVALI_STORED_KEY(scope, name, key) inline const QString name = QStringLiteral(key);
DORVALI_STORED_STATE(DORVALI_STORED_KEY)
#undef DORVALI_STORED_KEY

} // namespace dorvali::storedKey
