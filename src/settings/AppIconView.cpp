/*
 * Paints one application's icon and decodes it lazily for each pixel density. A paint that finds
 * neither a result nor a pending decode for its density starts one and draws the tile; when the
 * decode ends, its picture is stored in decoded_ and a repaint draws it. Hiding empties pending_,
 * so a later paint asks again for a density that has no result yet.
 */
#include "settings/AppIconView.h"

#include "platform/IconPicture.h"
#include "platform/IconTheme.h"
#include "settings/AppIconDecoder.h"
#include "shell/BrandTheme.h"
#include "shell/SymbolPainter.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace dorvali {

AppIconView::AppIconView(const QString &icon, AppIconDecoder &decoder, QWidget *parent)
    : QWidget(parent), icon_(icon), decoder_(decoder)
{
    setObjectName(QStringLiteral("appIcon"));
    setFixedSize(22, 22);
}

QImage AppIconView::pictureFor(const QString &icon, const QSize &frame, qreal dpr, const IconThemeSearch &search)
{
    // A frame of 22 by 22 at a ratio of 1.5 gives a box of 33 by 33 device pixels, while the theme
    // is searched for size 22 at scale 2, the ratio rounded up.
    const QSize box = (QSizeF(frame) * dpr).toSize();
    const int size = std::min(frame.width(), frame.height());
    const int scale = std::max(1, int(std::ceil(dpr)));
    QImage picture;
    if (icon.startsWith(QLatin1Char('/'))) {
        picture = readIconPicture(icon, box);
    } else if (!icon.isEmpty() && !icon.contains(QLatin1Char('/'))) {
        if (const QString file = findThemeIcon(icon, size, scale, search); !file.isEmpty())
            picture = readIconPicture(file, box);
    }
    // An empty name, a relative path, a name the theme lacks and a file that could not be read all
    // end here.
    if (picture.isNull()) {
        if (const QString file = findThemeIcon(QStringLiteral("application-x-executable"), size, scale, search);
            !file.isEmpty())
            picture = readIconPicture(file, box);
    }
    picture.setDevicePixelRatio(dpr);
    return picture;
}

void AppIconView::decode(qreal dpr)
{
    auto *watcher = new QFutureWatcher<QImage>(this);
    pending_.insert(dpr, watcher);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, dpr] {
        // Only the watcher still registered may store its result: hideEvent() may have removed it,
        // and a later paint may have put a newer one under the same density.
        if (pending_.value(dpr) == watcher) {
            pending_.remove(dpr);
            if (!watcher->isCanceled() && watcher->future().resultCount() > 0) {
                // A null picture is stored too, so a density without an icon is not decoded again
                // at each paint.
                decoded_.insert(dpr, watcher->result());
                update();
            }
        }
        watcher->deleteLater();
    });
    // Set after the connection, so that a decode that ends at once is still noticed.
    watcher->setFuture(decoder_.decode(icon_, size(), dpr));
}

void AppIconView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The ratio of what is painted on (a window, or an image when rendered).
    const qreal dpr = p.paintEngine() && p.paintEngine()->paintDevice()
                          ? p.paintEngine()->paintDevice()->devicePixelRatioF()
                          : devicePixelRatioF();
    if (!decoded_.contains(dpr) && !pending_.contains(dpr))
        decode(dpr);
    picture_ = decoded_.value(dpr);
    if (!picture_.isNull()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF shown = picture_.deviceIndependentSize();
        p.drawImage(QRectF(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown),
                    picture_);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const QPainterPath shape = brand::roundedRect(tile, 4.5);
    p.fillPath(shape, brand::standardGradient(QColor(0x8E, 0x8E, 0x99), tile));
    drawSymbol(p, QStringLiteral("menubar.rectangle"), tile, 12, Qt::white);
}

void AppIconView::hideEvent(QHideEvent *event)
{
    for (QFutureWatcher<QImage> *watcher : std::as_const(pending_)) {
        watcher->cancel();
        watcher->deleteLater();
    }
    pending_.clear();
    QWidget::hideEvent(event);
}

} // namespace dorvali
