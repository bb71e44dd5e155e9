// Renders Dorvali's application icon into the hicolor theme's folders:
// <out>/<n>x<n>/apps/dorvali.png for each size. Run at build time.
#include "shell/AppIcon.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: dorvali_icons <output folder>\n", stderr);
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(out).arg(side);
        if (!QDir().mkpath(dir) || !dorvali::appIconImage(side).save(dir + QStringLiteral("/dorvali.png"))) {
            std::fprintf(stderr, "dorvali_icons: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
