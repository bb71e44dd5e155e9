#pragma once
#include "platform/LogSink.h"

namespace dorvali {

// Writes each line to the system log and to standard error.
class SyslogSink final : public LogSink {
public:
    SyslogSink();
    ~SyslogSink() override;
    void log(const QString &line) override;
};

} // namespace dorvali
