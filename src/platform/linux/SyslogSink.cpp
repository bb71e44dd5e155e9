#include "platform/linux/SyslogSink.h"

#include <cstdio>
#include <syslog.h>

namespace dorvali {

SyslogSink::SyslogSink() { openlog("dorvali", LOG_PID, LOG_USER); }
SyslogSink::~SyslogSink() { closelog(); }

void SyslogSink::log(const QString &line)
{
    const QByteArray utf8 = line.toUtf8();
    syslog(LOG_NOTICE, "%s", utf8.constData());
    std::fprintf(stderr, "%s\n", utf8.constData());
}

} // namespace dorvali
