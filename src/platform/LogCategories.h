#pragma once
#include <QLoggingCategory>

// Trails for fault reports, one category per area. Debug messages are off
// unless switched on, e.g. QT_LOGGING_RULES="dorvali.*.debug=true". They go to
// Qt's message handler (stderr), never to the log sink: the log lines other
// tools read are the sink's alone.
Q_DECLARE_LOGGING_CATEGORY(lcX11)
Q_DECLARE_LOGGING_CATEGORY(lcAudio)
Q_DECLARE_LOGGING_CATEGORY(lcStore)
Q_DECLARE_LOGGING_CATEGORY(lcBuddy)
Q_DECLARE_LOGGING_CATEGORY(lcUi)
