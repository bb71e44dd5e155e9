/*
 * Checks the brand's colours, links, painted widgets and spring without reference pictures.
 * Painting goes into transparent images, either through render() or with a painter of the test's
 * own, and chosen pixels are then read back: alpha tells whether something was drawn, and colours
 * are mostly compared with each other or within a tolerance. Sizes are worked out from each
 * widget's own font, so they do not depend on the fonts installed. Animated values are awaited
 * with waitFor() until they settle.
 */
#include "WaitFor.h"
#include "shell/BrandBackdrop.h"
#include "shell/BrandButton.h"
#include "shell/BrandTheme.h"
#include "shell/GlassCard.h"
#include "shell/GoalRing.h"
#include "shell/IconBadge.h"
#include "shell/KeyGlyph.h"
#include "shell/NoiseBlob.h"
#include "shell/Pill.h"
#include "shell/Spring.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using namespace dorvali;
using dorvali::test::waitFor;

namespace {

// Draws a widget into an image of its own size. A size the caller has set is kept; only an empty
// one is replaced by the size hint, after polishing, since the style can change the font the hint
// is based on.
QImage render(QWidget &w)
{
    w.ensurePolished();
    if (w.size().isEmpty())
        w.resize(w.sizeHint());
    QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, so pixels the widget does not paint
    // itself stay at alpha 0.
    w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img;
}

} // namespace

TEST(BrandTheme, ColoursAndLinks)
{
    struct Case {
        QColor colour;
        QRgb rgb;
    } cases[] = {
        {brand::violet(), qRgb(139, 108, 240)},  {brand::lavender(), qRgb(183, 156, 255)},
        {brand::pink(), qRgb(243, 155, 189)},    {brand::ink(), qRgb(43, 35, 64)},
        {brand::inkSoft(), qRgb(110, 101, 133)}, {brand::cream(), qRgb(251, 246, 242)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.colour.rgba(), c.rgb) << c.colour.name().toStdString();
    // 0x2F, 0xA5 and 0x96 are 47, 165 and 150: red is the highest byte.
    EXPECT_EQ(brand::fromHex(0x2FA596).rgb(), qRgb(47, 165, 150));
}

TEST(BrandTheme, WebLinksWithAndWithoutAHost)
{
    const QString host = QStringLiteral("example.org");
    EXPECT_EQ(brand::pageUrl(host, QStringLiteral("/")).toString(),
              QStringLiteral("https://example.org/"));
    EXPECT_EQ(brand::pageUrl(host, QStringLiteral("/privacy")).toString(),
              QStringLiteral("https://example.org/privacy"));
    EXPECT_EQ(brand::pageUrl(host, QStringLiteral("/contact")).toString(),
              QStringLiteral("https://example.org/contact"));
    const QString links = brand::webLinksHtml(host);
    // The closing quote is part of the search: without it the bare address would also be found
    // inside the privacy and contact links.
    for (const char *page : {"https://example.org/\"", "https://example.org/privacy\"",
                             "https://example.org/contact\""})
        EXPECT_TRUE(links.contains(QLatin1String(page))) << page;

    // No host: no address and no links.
    EXPECT_TRUE(brand::pageUrl(QString(), QStringLiteral("/privacy")).isEmpty());
    EXPECT_TRUE(brand::webLinksHtml(QString()).isEmpty());
    // The build's own setting follows the same rule.
    EXPECT_EQ(brand::hasWebSite(), !brand::siteUrl().isEmpty());
    EXPECT_EQ(brand::hasWebSite(), !brand::webHost().isEmpty());
}

TEST(BrandTheme, GradientsRunTheRightWay)
{
    const QRectF r(0, 0, 100, 40);
    const QLinearGradient brandG = brand::brandGradient(r);
    EXPECT_EQ(brandG.start().y(), brandG.finalStop().y()); // leading to trailing edge
    EXPECT_LT(brandG.start().x(), brandG.finalStop().x());
    // rgb() drops the alpha, so only the hue of the end stops is fixed here.
    EXPECT_EQ(brandG.stops().first().second.rgb(), brand::violet().rgb());
    EXPECT_EQ(brandG.stops().last().second.rgb(), brand::pink().rgb());
    const QLinearGradient button = brand::buttonGradient(r);
    EXPECT_EQ(button.start().x(), button.finalStop().x()); // top to bottom
    // The top is a lighter violet than the brand's own, which is reached at the bottom.
    EXPECT_EQ(button.stops().first().second.rgb(), qRgb(160, 132, 255));
    EXPECT_EQ(button.stops().last().second.rgb(), brand::violet().rgb());
}

TEST(BrandTheme, ShadowSpreadsAroundTheShapeAndFades)
{
    QImage img(80, 80, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    QPainterPath square;
    square.addRect(QRectF(30, 30, 20, 20));
    // The square covers 30 to 50; moved down by 4, its shadow is centred on 44 and its edge lies
    // at 54. Row 58 is thus 4 past the edge, within the blur of 8, and row 75 is 21 past it, where
    // the shadow must have faded further.
    brand::paintShadow(p, square, QColor(0, 0, 0, 255), 8, QPointF(0, 4));
    // Ends the painting before the pixels are read.
    p.end();
    const int centre = qAlpha(img.pixel(40, 44));
    const int edge = qAlpha(img.pixel(40, 58));
    const int far = qAlpha(img.pixel(40, 75));
    EXPECT_GT(centre, 200);
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, centre);
    EXPECT_LT(far, edge);
    // The offset moves it down: more shadow below the shape than above.
    EXPECT_GT(qAlpha(img.pixel(40, 56)), qAlpha(img.pixel(40, 24)));
}

TEST(BrandButton, RegularAndCompactDifferInFontInsetAndHeight)
{
    BrandButton regular(QStringLiteral("Continue"), false);
    BrandButton compact(QStringLiteral("Continue"), true);
    // The size hint includes room for the shadow, which is taken off before the capsule is
    // measured.
    const QMargins m = BrandButton::shadowMargins();
    const int regularText = QFontMetrics(regular.font()).horizontalAdvance(QStringLiteral("Continue"));
    const int compactText = QFontMetrics(compact.font()).horizontalAdvance(QStringLiteral("Continue"));
    // The regular button adds 44 to its text and the compact one 28, both sides together.
    EXPECT_EQ(regular.sizeHint().width() - m.left() - m.right(), regularText + 44);
    EXPECT_EQ(compact.sizeHint().width() - m.left() - m.right(), compactText + 28);
    EXPECT_GE(regular.sizeHint().height() - m.top() - m.bottom(), 38);
    EXPECT_GE(compact.sizeHint().height() - m.top() - m.bottom(), 28);
    EXPECT_LT(compact.sizeHint().height(), regular.sizeHint().height());
    EXPECT_EQ(regular.font().weight(), QFont::DemiBold);
    EXPECT_EQ(compact.font().weight(), QFont::DemiBold);
    EXPECT_GT(regular.font().pixelSize(), compact.font().pixelSize());
}

TEST(BrandButton, PressShrinksAndFadesThenSpringsBack)
{
    BrandButton button(QStringLiteral("Go"));
    button.resize(button.sizeHint());
    button.show();
    EXPECT_DOUBLE_EQ(button.pressScale(), 1.0);
    EXPECT_DOUBLE_EQ(button.drawOpacity(), 1.0);
    // Pressed at the centre, because the margin around the capsule takes no clicks.
    QTest::mousePress(&button, Qt::LeftButton, {}, button.rect().center());
    // At rest once the spring has settled.
    ASSERT_TRUE(waitFor([&] {
        return std::abs(button.pressScale() - 0.97) < 1e-4 &&
               std::abs(button.drawOpacity() - 0.88) < 1e-4;
    }));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, button.rect().center());
    ASSERT_TRUE(waitFor([&] {
        return std::abs(button.pressScale() - 1.0) < 1e-4 &&
               std::abs(button.drawOpacity() - 1.0) < 1e-4;
    }));
}

TEST(BrandButton, DisabledIsFadedFlatAndDoesNotShrink)
{
    BrandButton button(QStringLiteral("Go"));
    button.setEnabled(false);
    button.resize(button.sizeHint());
    button.show();
    QTest::mousePress(&button, Qt::LeftButton, {}, button.rect().center());
    // Time for a wrongly started press animation to show; checked at once, the scale would still
    // be 1 either way.
    QTest::qWait(50);
    EXPECT_DOUBLE_EQ(button.pressScale(), 1.0);
    EXPECT_DOUBLE_EQ(button.drawOpacity(), 0.45);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, button.rect().center());

    // No shadow: nothing is drawn below the capsule.
    const QImage img = render(button);
    const QRectF cap = button.capsuleRect();
    EXPECT_EQ(qAlpha(img.pixel(int(cap.center().x()), int(cap.bottom()) + 5)), 0);
    BrandButton enabled(QStringLiteral("Go"));
    const QImage lit = render(enabled);
    // The counterpart: the enabled button must have shadow at the very pixel that was empty above,
    // or the check above would prove nothing.
    EXPECT_GT(qAlpha(lit.pixel(int(cap.center().x()), int(cap.bottom()) + 5)), 0);
}

TEST(BrandButton, OnlyTheCapsuleIsClickable)
{
    BrandButton button(QStringLiteral("Go"));
    button.resize(button.sizeHint());
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&] { ++clicks; });
    // Inside the widget's rectangle but outside the capsule, so the button has to refuse the hit
    // itself.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1)); // shadow margin
    EXPECT_EQ(clicks, 0);
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.capsuleRect().center().toPoint());
    EXPECT_EQ(clicks, 1);
}

TEST(GlassCard, HighlightedDiffersInFillBorderAndShadow)
{
    // The card spans 30 to 170 across and 20 to 120 down. The points read below are its centre
    // (100, 70), its top border (100, 20) and a spot 6 under its lower edge (100, 126).
    auto drawCard = [](bool highlighted) {
        QImage img(200, 160, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        GlassCard::paint(p, QRectF(30, 20, 140, 100), 14, highlighted);
        return img;
    };
    const QImage plain = drawCard(false);
    const QImage lit = drawCard(true);
    // Fill: white at 66 % against 95 %.
    // (the shadow under the card adds a little).
    EXPECT_NEAR(qAlpha(plain.pixel(100, 70)), 168, 16);
    // 95 % of 255 is 242 and 66 % is 168. The plain card gets the wider tolerance, as more of the
    // shadow shows through its thinner fill.
    EXPECT_NEAR(qAlpha(lit.pixel(100, 70)), 242, 8);
    EXPECT_GT(qAlpha(lit.pixel(100, 70)), qAlpha(plain.pixel(100, 70)) + 40);
    // Border: violet only when highlighted.
    const QColor litEdge = QColor::fromRgba(lit.pixel(100, 20));
    // In the brand violet blue is far above green, 240 against 108; a white or grey border would
    // have them close together.
    EXPECT_GT(litEdge.blue(), litEdge.green() + 40);
    const QColor plainEdge = QColor::fromRgba(plain.pixel(100, 20));
    EXPECT_NEAR(plainEdge.red(), plainEdge.blue(), 30);
    // Shadow below the card is stronger when highlighted.
    EXPECT_GT(qAlpha(lit.pixel(100, 126)), qAlpha(plain.pixel(100, 126)));
}

TEST(NoiseBlob, HighlightRadiusIsFourTenthsOfTheSize)
{
    // 0.4 × 24 = 9.6, and 0.4 × 30 = 12 on the next line.
    EXPECT_DOUBLE_EQ(NoiseBlob::highlightRadius(24), 9.6);
    EXPECT_DOUBLE_EQ(NoiseBlob::highlightRadius(30), 12);
    NoiseBlob blob(QColor(255, 120, 80), 24);
    blob.resize(blob.sizeHint());
    // Points are taken relative to the ball, since the widget around it may be larger.
    EXPECT_EQ(blob.ballRect().size(), QSizeF(24, 24));
    const QImage img = render(blob);
    // The highlight up and to the left is lighter than the opposite side.
    const QRectF b = blob.ballRect();
    // 0.35 × 24 = 8.4 across and 0.3 × 24 = 7.2 down from the ball's corner; the darker point is
    // at 16.8 and 18.
    const QColor hl = QColor::fromRgba(img.pixel(int(b.left() + 0.35 * 24), int(b.top() + 0.3 * 24)));
    const QColor far = QColor::fromRgba(img.pixel(int(b.left() + 0.7 * 24), int(b.top() + 0.75 * 24)));
    EXPECT_GT(hl.lightness(), far.lightness());
}

TEST(SmallComponents, SizesAndPlainText)
{
    KeyGlyph glyph(QStringLiteral("⌘"));
    // A single sign still gets the minimum width of 22, while longer text widens the glyph.
    EXPECT_GE(glyph.sizeHint().width(), 22);
    KeyGlyph wide(QStringLiteral("Space bar"));
    EXPECT_GT(wide.sizeHint().width(), glyph.sizeHint().width());

    IconBadge badge(QStringLiteral("flame.fill"), QColor(255, 149, 0));
    EXPECT_EQ(badge.sizeHint(), QSize(22, 22));
    const QImage img = render(badge);
    EXPECT_GT(qAlpha(img.pixel(11, 11)), 200);
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0); // rounded corner

    // Titles are shown verbatim, never as markup.
    BadgeLabel label(QStringLiteral("<b>Night owl</b>"), QStringLiteral("moon.fill"), Qt::blue);
    EXPECT_EQ(label.title(), QStringLiteral("<b>Night owl</b>"));
    const auto *inner = label.findChild<QLabel *>();
    ASSERT_NE(inner, nullptr);
    // A QLabel left at its default would detect the tags and show the title in bold.
    EXPECT_EQ(inner->textFormat(), Qt::PlainText);

    Pill pill;
    pill.addText(QStringLiteral("12 taps"));
    pill.adjustSize();
    // The text's width plus 24 for the space around it, measured in the pill's own font.
    EXPECT_GE(pill.width(), 24 + QFontMetrics(pill.font()).horizontalAdvance(QStringLiteral("12 taps")));
}

TEST(BrandBackdrop, FillsEveryPixel)
{
    BrandBackdrop backdrop;
    backdrop.resize(300, 200);
    const QImage img = render(backdrop);
    // Four corners and the centre stand for the whole surface; the last column and row are 299 and
    // 199.
    for (QPoint p : {QPoint(0, 0), QPoint(299, 0), QPoint(0, 199), QPoint(299, 199), QPoint(150, 100)})
        EXPECT_EQ(qAlpha(img.pixel(p)), 255);
    // Cream in the middle, tinted towards the glows' corners.
    EXPECT_NE(img.pixel(255, 24), img.pixel(150, 100));
}

TEST(Spring, CriticallyDampedNeverOvershoots)
{
    double last = 0;
    // Runs to twice the 0.25 given to the spring, in steps of 0.01. Each value must be at least
    // the one before and at most 1, which rules out both swinging back and passing the target.
    for (double t = 0; t <= 0.5; t += 0.01) {
        const double v = criticallyDampedProgress(t, 0.25);
        EXPECT_GE(v, last);
        EXPECT_LE(v, 1.0);
        last = v;
    }
    // By the end less than a hundredth of the way may be left. Rounding in the added steps can
    // make the last sample 0.49 instead of 0.5, which the limit allows for.
    EXPECT_GT(last, 0.99);
}
