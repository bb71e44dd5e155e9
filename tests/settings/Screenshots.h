#pragma once
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QWidget>

namespace dorvali::test {

// Renders a widget at a device-pixel ratio (as its window would draw it).
inline QImage renderAt(QWidget *w, qreal dpr)
{
    // Pending layouts first (scroll bars, rows that came or went); a page's
    // queued update may post the layout requests it causes, so a few rounds.
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QImage image(w->size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    w->render(&image);
    return image;
}

// Writes `name`@1x.png and `name`@2x.png under build/artifacts/settings/.
inline bool saveScreenshots(QWidget *w, const QString &name)
{
    const QString dir = QStringLiteral(SETTINGS_ARTIFACTS_DIR);
    QDir().mkpath(dir);
    bool ok = true;
    for (int dpr : {1, 2})
        ok = renderAt(w, dpr).save(QStringLiteral("%1/%2@%3x.png").arg(dir, name).arg(dpr)) && ok;
    return ok;
}

} // namespace dorvali::test
