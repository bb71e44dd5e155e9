#include "platform/linux/LocalSocketInstance.h"

#include <QCoreApplication>

// Starts "again": claims the single instance in the given directory. Exits 0
// when it became the instance, 3 when one was already running (and was sent
// the message).
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    dorvali::LocalSocketInstance instance(args.value(1));
    return instance.claim(QByteArrayLiteral("open")) ? 0 : 3;
}
