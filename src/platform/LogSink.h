#pragma once
#include <QString>

namespace dorvali {

// Where log lines go (system log and standard error in the program, a list in tests).
// Lines begin with the product name, e.g. "Dorvali: key monitor started".
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void log(const QString &line) = 0;
};

} // namespace dorvali
