#include "mascot/RoundedFont.h"
#include "stats/PaintText.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace dorvali;

namespace {

// How much ink a line of text leaves, in pixels of full coverage.
double inkOf(const QFont &font, const QString &text, bool tabular = false)
{
    QImage image(600, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const QRectF rect(10, 10, 580, 100);
    if (tabular)
        drawTabularLine(p, rect, Qt::AlignLeft | Qt::AlignVCenter, font, Qt::black, text);
    else
        drawLine(p, rect, Qt::AlignLeft | Qt::AlignVCenter, font, Qt::black, text);
    p.end();
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y)) / 255.0;
    return sum;
}

} // namespace

// The face stops at bold: heavy text is drawn visibly heavier than bold,
// and medium lighter, so the weights the design names stay apart.
TEST(PaintText, HeavyStandsApartFromBold)
{
    for (int px : {14, 26, 64}) {
        const QString text = QStringLiteral("8,600 taps");
        const double heavy = inkOf(roundedHeavyFont(px), text);
        const double bold = inkOf(roundedFont(px, QFont::Bold), text);
        const double medium = inkOf(roundedFont(px, QFont::Medium), text);
        EXPECT_GT(heavy, bold * 1.08) << px << " px";
        EXPECT_GT(bold, medium * 1.05) << px << " px";
    }
}

// Figures keep their places: every digit takes the widest digit's cell, so
// "1,111" and "8,888" are as wide, and a figure's drawing only changes
// where its digits do.
TEST(PaintText, DigitsKeepTheirPlaces)
{
    const QFont font = roundedFont(22, QFont::Bold);
    EXPECT_DOUBLE_EQ(tabularTextWidth(font, QStringLiteral("1,111")),
                     tabularTextWidth(font, QStringLiteral("8,888")));
    EXPECT_DOUBLE_EQ(tabularTextWidth(font, QStringLiteral("10 taps")),
                     tabularTextWidth(font, QStringLiteral("97 taps")));
    EXPECT_GT(textWidth(font, QStringLiteral("8,888")), textWidth(font, QStringLiteral("1,111")))
        << "the face's own digits differ in width, which is why the cells are needed";
    // The text after the figure stands where it stood.
    const auto unitInk = [&](const QString &text) {
        QImage image(300, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        drawTabularLine(p, QRectF(0, 0, 300, 40), Qt::AlignLeft | Qt::AlignVCenter, font, Qt::black, text);
        p.end();
        const int from = int(tabularTextWidth(font, QStringLiteral("00"))) + 2;
        return image.copy(from, 0, 300 - from, 40);
    };
    EXPECT_EQ(unitInk(QStringLiteral("11 taps")), unitInk(QStringLiteral("88 taps")));
}
