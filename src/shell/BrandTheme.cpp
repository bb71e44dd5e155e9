#include "shell/BrandTheme.h"
#include "mascot/DrawingCache.h"

#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPathStroker>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace dorvali::brand {

QColor violet() { return QColor(139, 108, 240); }
QColor lavender() { return QColor(183, 156, 255); }
QColor pink() { return QColor(243, 155, 189); }
QColor ink() { return QColor(43, 35, 64); }
QColor inkSoft() { return QColor(110, 101, 133); }
QColor cream() { return QColor(251, 246, 242); }

QColor systemOrange() { return QColor(255, 149, 0); }
QColor accent() { return violet(); }
QColor primaryLabel() { return QColor(0, 0, 0, 217); }
QColor secondaryLabel() { return QColor(60, 60, 67, 153); }
QColor tertiaryLabel() { return QColor(60, 60, 67, 77); }
QColor separator() { return QColor(60, 60, 67, 74); }
QColor windowBackground() { return QColor(246, 246, 246); }
QColor quaternaryFill() { return QColor(0, 0, 0, 26); }

QColor fromHex(quint32 rgb)
{
    return QColor(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

QLinearGradient brandGradient(const QRectF &rect)
{
    QLinearGradient g(rect.left(), rect.center().y(), rect.right(), rect.center().y());
    g.setColorAt(0, violet());
    g.setColorAt(1, pink());
    return g;
}

QLinearGradient buttonGradient(const QRectF &rect)
{
    QLinearGradient g(rect.center().x(), rect.top(), rect.center().x(), rect.bottom());
    g.setColorAt(0, QColor(160, 132, 255));
    g.setColorAt(1, violet());
    return g;
}

QLinearGradient standardGradient(const QColor &color, const QRectF &rect)
{
    QLinearGradient g(rect.center().x(), rect.top(), rect.center().x(), rect.bottom());
    QColor top = color.lighter(108);
    QColor bottom = color.darker(108);
    top.setAlphaF(color.alphaF());
    bottom.setAlphaF(color.alphaF());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    return g;
}

QString webHost() { return QStringLiteral(DORVALI_WEB_HOST).trimmed(); }
bool hasWebSite() { return !webHost().isEmpty(); }

QUrl pageUrl(const QString &host, const QString &path)
{
    if (host.trimmed().isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host.trimmed());
    url.setPath(path);
    return url.isValid() ? url : QUrl();
}

QUrl siteUrl() { return pageUrl(webHost(), QStringLiteral("/")); }
QUrl privacyUrl() { return pageUrl(webHost(), QStringLiteral("/privacy")); }
QUrl contactUrl() { return pageUrl(webHost(), QStringLiteral("/contact")); }

QString webLinksHtml(const QString &host)
{
    const QUrl site = pageUrl(host, QStringLiteral("/"));
    if (site.isEmpty())
        return {};
    auto link = [&](const QString &path, const QString &title) {
        return QStringLiteral("<a href=\"%1\">%2</a>")
            .arg(pageUrl(host, path).toString(QUrl::FullyEncoded).toHtmlEscaped(), title);
    };
    return link(QStringLiteral("/"), QStringLiteral("Website")) + QStringLiteral(" &nbsp; ") +
           link(QStringLiteral("/privacy"), QStringLiteral("Privacy")) +
           QStringLiteral(" &nbsp; ") + link(QStringLiteral("/contact"), QStringLiteral("Contact"));
}

QPainterPath roundedRect(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    const qreal r = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, r, r);
    return path;
}

QPainterPath capsule(const QRectF &rect)
{
    return roundedRect(rect, std::min(rect.width(), rect.height()) / 2);
}

void paintFocusRing(QPainter &p, const QPainterPath &outline)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 230), 3.5));
    p.drawPath(outline);
    p.setPen(QPen(violet(), 2));
    p.drawPath(outline);
    p.restore();
}

QRectF focusRingBounds(const QRectF &bounds, bool selected)
{
    const qreal inset = selected ? 3 : 1;
    return bounds.adjusted(inset, inset, -inset, -inset);
}

void paintFocusRingInside(QPainter &p, const QRectF &bounds, qreal radius, bool selected)
{
    paintFocusRing(p, roundedRect(focusRingBounds(bounds, selected), radius));
}

void strokeInside(QPainter &p, const QPainterPath &path, const QColor &color, qreal width)
{
    if (width <= 0 || color.alpha() == 0)
        return;
    QPainterPathStroker stroker;
    stroker.setWidth(width * 2);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath band = stroker.createStroke(path).intersected(path);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(band, color);
    p.restore();
}

// Three box blurs in a row come close to a Gaussian of the same spread.
static void boxBlurAlpha(std::vector<float> &a, int w, int h, int radius)
{
    if (radius < 1)
        return;
    std::vector<float> tmp(a.size());
    const float norm = 1.0f / float(2 * radius + 1);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            const float *row = &a[size_t(y) * w];
            float *out = &tmp[size_t(y) * w];
            float sum = 0;
            for (int x = 0; x <= radius && x < w; ++x)
                sum += row[x];
            for (int x = 0; x < w; ++x) {
                out[x] = sum * norm;
                const int add = x + radius + 1, sub = x - radius;
                if (add < w)
                    sum += row[add];
                if (sub >= 0)
                    sum -= row[sub];
            }
        }
        for (int x = 0; x < w; ++x) {
            float sum = 0;
            for (int y = 0; y <= radius && y < h; ++y)
                sum += tmp[size_t(y) * w + x];
            for (int y = 0; y < h; ++y) {
                a[size_t(y) * w + x] = sum * norm;
                const int add = y + radius + 1, sub = y - radius;
                if (add < h)
                    sum += tmp[size_t(add) * w + x];
                if (sub >= 0)
                    sum -= tmp[size_t(sub) * w + x];
            }
        }
    }
}

static QImage renderShadow(const QPainterPath &path, const QColor &color, qreal blur, qreal dpr,
                           QPointF *origin)
{
    const qreal margin = blur * 1.5 + 2;
    const QRectF box = path.boundingRect().adjusted(-margin, -margin, margin, margin);
    const int w = std::max(1, int(std::ceil(box.width() * dpr)));
    const int h = std::max(1, int(std::ceil(box.height() * dpr)));
    QImage mask(w, h, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter mp(&mask);
        mp.setRenderHint(QPainter::Antialiasing);
        mp.scale(dpr, dpr);
        mp.translate(-box.topLeft());
        mp.fillPath(path, Qt::black);
    }
    std::vector<float> alpha(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const uchar *line = mask.constScanLine(y);
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * w + x] = line[x] / 255.f;
    }
    // A blur radius r spreads like a Gaussian of sigma r/2; three box passes of
    // half-width k have variance k(k+1).
    const qreal sigma = blur / 2 * dpr;
    const int k = std::max(0, int(std::lround((std::sqrt(1 + 4 * sigma * sigma) - 1) / 2)));
    boxBlurAlpha(alpha, w, h, k);
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    const float ca = color.alphaF();
    const float r = color.redF(), g = color.greenF(), b = color.blueF();
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const float a = std::clamp(alpha[size_t(y) * w + x] * ca, 0.f, 1.f);
            line[x] = qRgba(int(r * a * 255 + 0.5f), int(g * a * 255 + 0.5f),
                            int(b * a * 255 + 0.5f), int(a * 255 + 0.5f));
        }
    }
    out.setDevicePixelRatio(dpr);
    *origin = box.topLeft();
    return out;
}

void paintShadow(QPainter &p, const QPainterPath &path, const QColor &color, qreal blur,
                 QPointF offset)
{
    if (color.alpha() == 0 || path.isEmpty())
        return;
    const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    // Shadows are drawn again on every repaint: keep the last few, keyed by
    // what they look like.
    struct Entry {
        QImage image;
        QPointF origin;
    };
    static DrawingCache<Entry> cache(64); // cost: shadows
    const QRectF bounds = path.boundingRect();
    QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                      .arg(bounds.width(), 0, 'f', 2)
                      .arg(bounds.height(), 0, 'f', 2)
                      .arg(path.elementCount())
                      .arg(color.rgba())
                      .arg(blur, 0, 'f', 2)
                      .arg(dpr, 0, 'f', 2)
                      .arg(path.length(), 0, 'f', 2);
    const Entry e = cache.obtain(key, [&] {
        Entry made;
        const QPainterPath local = path.translated(-bounds.topLeft());
        made.image = renderShadow(local, color, blur, dpr, &made.origin);
        return made;
    }, [](const Entry &) { return qsizetype(1); });
    p.drawImage(bounds.topLeft() + e.origin + offset, e.image);
}

} // namespace dorvali::brand
