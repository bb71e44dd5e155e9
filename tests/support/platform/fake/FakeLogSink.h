/*
 * Keeps logged lines in memory, in order, for a test to read.
 */
#pragma once
#include "platform/LogSink.h"
#include <QStringList>

namespace dorvali {

class FakeLogSink final : public LogSink {
public:
    void log(const QString &line) override { lines.append(line); }
    QStringList lines;
};

} // namespace dorvali
