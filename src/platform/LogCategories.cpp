#include "platform/LogCategories.h"

// Info and above only by default: the debug trails cost one flag test each
// until a user turns them on.
Q_LOGGING_CATEGORY(lcX11, "dorvali.x11", QtInfoMsg)
Q_LOGGING_CATEGORY(lcAudio, "dorvali.audio", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStore, "dorvali.store", QtInfoMsg)
Q_LOGGING_CATEGORY(lcBuddy, "dorvali.buddy", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUi, "dorvali.ui", QtInfoMsg)
