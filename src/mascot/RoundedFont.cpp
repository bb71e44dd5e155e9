#include "mascot/RoundedFont.h"
#include "mascot/ResourceBytes.h"

#include <QCache>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMutex>
#include <QMutexLocker>
#include <QPainterPathStroker>
#include <QTransform>

static void initRoundedFontResources() { Q_INIT_RESOURCE(mascot); }

namespace dorvali {

namespace {

// Fonts take whole pixel sizes: outlines are laid out at a large reference
// size and scaled down to the fractional size asked for.
constexpr int kReferencePixels = 200;

struct Faces {
    QString regular;
    QString medium; // the medium face comes as a family of its own
};

// Registers the embedded faces once per process; the font database is
// process-wide and its registration is not undone.
const Faces &faces()
{
    static const Faces loaded = [] {
        initRoundedFontResources();
        Faces f;
        auto add = [](const char *file) {
            // From the program's image, not from a copy on the heap.
            const int id = QFontDatabase::addApplicationFontFromData(
                resourceBytes(QStringLiteral(":/dorvali/mascot/") + QLatin1String(file)));
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            return families.isEmpty() ? QString() : families.first();
        };
        f.regular = add("Quicksand-Regular.ttf");
        add("Quicksand-Bold.ttf");
        f.medium = add("Quicksand-Medium.ttf");
        if (f.medium.isEmpty())
            f.medium = f.regular;
        return f;
    }();
    return loaded;
}

// How much a weight the face lacks thickens bold's outline, in ems.
double emboldening(QFont::Weight weight)
{
    if (weight >= QFont::Black)
        return 0.07;
    if (weight >= QFont::ExtraBold)
        return 0.045;
    return 0;
}

struct OutlineCache {
    QMutex mutex;
    QCache<QString, TextOutline> outlines{128};
};

OutlineCache &outlineCache()
{
    static OutlineCache cache; // bounded; guarded by its mutex
    return cache;
}

TextOutline layOut(const QString &text, double pixelSize, QFont::Weight weight)
{
    const QFont font = roundedFont(kReferencePixels, weight);
    const QFontMetricsF fm(font);
    QPainterPath path;
    path.addText(QPointF(0, fm.ascent()), font, text);
    if (const double extra = emboldening(weight); extra > 0 && !path.isEmpty()) {
        QPainterPathStroker stroker;
        stroker.setWidth(extra * kReferencePixels);
        stroker.setJoinStyle(Qt::RoundJoin);
        stroker.setCapStyle(Qt::RoundCap);
        path = path.united(stroker.createStroke(path)).simplified();
    }
    const double k = pixelSize / kReferencePixels;
    TextOutline out;
    out.path = QTransform::fromScale(k, k).map(path);
    out.lineBox = QRectF(0, 0, fm.horizontalAdvance(text) * k, (fm.ascent() + fm.descent()) * k);
    return out;
}

} // namespace

QString roundedFontFamily() { return faces().regular; }

QFont roundedFont(double pixelSize, QFont::Weight weight)
{
    const Faces &f = faces();
    const bool medium = weight > QFont::Normal && weight < QFont::DemiBold;
    QFont font(medium ? f.medium : f.regular);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(medium ? QFont::Normal : (weight >= QFont::DemiBold ? QFont::Bold : QFont::Normal));
    return font;
}

TextOutline roundedTextOutline(const QString &text, double pixelSize, QFont::Weight weight)
{
    const QString key =
        QStringLiteral("%1|%2|%3").arg(pixelSize, 0, 'g', 17).arg(int(weight)).arg(text);
    OutlineCache &cache = outlineCache();
    {
        QMutexLocker lock(&cache.mutex);
        if (const TextOutline *hit = cache.outlines.object(key))
            return *hit;
    }
    const TextOutline out = layOut(text, pixelSize, weight);
    QMutexLocker lock(&cache.mutex);
    cache.outlines.insert(key, new TextOutline(out));
    return out;
}

QPainterPath roundedTextCentred(const QString &text, double pixelSize, QFont::Weight weight,
                                const QPointF &centre)
{
    const QPainterPath path = roundedTextOutline(text, pixelSize, weight).path;
    return path.translated(centre - path.boundingRect().center());
}

} // namespace dorvali
