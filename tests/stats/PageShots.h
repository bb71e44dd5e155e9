#pragma once
#include "StatsFixture.h"

#include <QCoreApplication>
#include <QImage>
#include <QWidget>

namespace dorvali::test {

// Renders a widget at a device-pixel ratio, as its window would draw it.
inline QImage renderWidget(QWidget *w, qreal dpr)
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QImage image(w->size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    w->render(&image);
    return image;
}

// Writes `name`@1x.png and `name`@2x.png under build/artifacts/stats/.
inline bool saveShots(QWidget *w, const QString &name)
{
    bool ok = true;
    for (int dpr : {1, 2})
        ok = saveArtifact(renderWidget(w, dpr), QStringLiteral("%1@%2x.png").arg(name).arg(dpr)) && ok;
    return ok;
}

} // namespace dorvali::test
