#include "RenderSupport.h"

#include "mascot/RoundedFont.h"
#include "mascot/StatusPill.h"
#include "mascot/RoundedFont.h"
#include "mascot/ZubBubble.h"
#include "mascot/ZubView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <gtest/gtest.h>

using namespace dorvali;
using namespace dorvali::test;

TEST(BubbleShape, CornerRadiusAndTail)
{
    struct Case { double height, radius; };
    for (Case c : {Case{20, 10}, Case{24, 12}, Case{40, 12}, Case{10, 5}})
        EXPECT_DOUBLE_EQ(bubbleCornerRadius(QRectF(0, 0, 100, c.height)), c.radius);

    const QRectF r(0, 0, 100, 30);
    const QPainterPath path = bubbleShapePath(r);
    // The tail: 6 pt below the body, tip 1 pt left of the centre.
    EXPECT_NEAR(path.boundingRect().bottom(), 36, 1e-9);
    EXPECT_TRUE(path.contains(QPointF(49, 35.5)));
    // Where the tail's base overlaps the body the shape stays filled.
    for (double x : {45.0, 49.0, 54.0})
        EXPECT_TRUE(path.contains(QPointF(x, 29.75))) << x;
    EXPECT_FALSE(path.contains(QPointF(56, 34)));
    EXPECT_FALSE(path.contains(QPointF(0.5, 0.5))); // rounded corner
    EXPECT_TRUE(path.contains(QPointF(50, 15)));
}

TEST(ZubBubble, OneWordFitsTwoLinesAtMostAndPlainText)
{
    const ZubBubble word{QStringLiteral("Hi!")};
    const QSizeF s = word.sizeFor(200);
    EXPECT_EQ(word.lines(200), QStringList{QStringLiteral("Hi!")});
    const QFont f = roundedFont(11.5, QFont::Bold); // 11.5 pt rounds to whole pixels
    EXPECT_NEAR(s.width(), std::ceil(QFontMetricsF(f).horizontalAdvance("Hi!")) + 20, 1.0);

    const ZubBubble longText{QStringLiteral("This is a very long sentence that can never fit into two short lines of a bubble")};
    const QStringList lines = longText.lines(120);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
    EXPECT_LE(longText.sizeFor(120).width(), 120.5);
    EXPECT_GT(longText.sizeFor(120).height(), s.height()); // two lines are taller

    // Markup is shown as it is, never interpreted.
    const ZubBubble markup{QStringLiteral("<b>x</b>")};
    EXPECT_EQ(markup.lines(300), QStringList{QStringLiteral("<b>x</b>")});

    QImage img(QSize(240, 80), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    img.fill(Qt::transparent);
    QPainter p(&img);
    word.paint(p, QRectF(QPointF(10, 5), s));
    p.end();
    EXPECT_EQ(pixelAt(img, {10 + s.width() / 2, 5 + 3}).rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(pixelAt(img, {1, 1}).alpha(), 0);
}

TEST(StatusPill, LabelVisibilityAndStates)
{
    EXPECT_FALSE((StatusPill{0, std::nullopt}).visible());
    EXPECT_EQ((StatusPill{57, std::nullopt}).label(), QStringLiteral("57 wpm"));
    const StatusPill focus{57, QStringLiteral("12:00")};
    EXPECT_TRUE(focus.visible());
    EXPECT_EQ(focus.label(), QStringLiteral("12:00"));
    EXPECT_TRUE((StatusPill{0, QString()}).visible()); // an empty label still shows

    // In the view: hidden at 0 wpm but laid out, shown at 57.
    ZubView v(Mood::happy, 0, 0, 120);
    EXPECT_FALSE(v.pillVisible());
    EXPECT_FALSE(v.pillRect().isEmpty());
    v.part = ZubView::Part::pill;
    EXPECT_TRUE(isBlank(v.render(2)));
    v.part = ZubView::Part::whole;
    v.wpm = 57;
    const QColor shown = layoutPixel(v.render(2), v, {v.pillRect().left() + 4, v.pillRect().center().y()});
    EXPECT_EQ(shown.alpha(), 255);
    EXPECT_LT(shown.red(), 80); // the dark capsule
    // Half way in: faded and smaller than the full pill.
    v.animation.pillAppearance = 0.5;
    const QColor half = layoutPixel(v.render(2), v, {v.pillRect().left() + 1.5, v.pillRect().center().y()});
    EXPECT_LT(half.alpha(), 40);
}
