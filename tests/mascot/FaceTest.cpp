#include "mascot/Drawing.h"
#include "mascot/Face.h"
#include "mascot/RoundedFont.h"
#include "mascot/MoodBadge.h"
#include "mascot/MoodExtra.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace dorvali;

namespace {

// A face in a 200 × 200 box: e = 18, eyeY = 72, left eye x = 50.
constexpr double W = 200, H = 200, e = 0.09 * W, eyeY = 0.36 * H, leftX = 0.25 * W;

QImage drawFace(Mood mood, bool blink, std::optional<QPointF> look)
{
    QImage img(QSize(int(W), int(H)), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    Face{mood, blink, look, QColor(0x2B2233), QColor(0xFF8CA0)}.paint(p, QRectF(0, 0, W, H));
    return img;
}

bool inked(const QImage &img, double x, double y)
{
    EXPECT_TRUE(img.valid(int(x), int(y))) << x << "," << y;
    const QColor c = img.pixelColor(int(x), int(y));
    return c.alpha() > 200 && c.red() < 90;
}

} // namespace

TEST(Face, EyesFollowBlinkGazeAndMood)
{
    struct Probe { double dx, dy; bool ink; }; // around the left eye, in units of e
    struct Case { const char *what; Mood mood; bool blink; std::optional<QPointF> look; std::vector<Probe> probes; };
    const Case cases[] = {
        {"blinking happy: a flat line", Mood::happy, true, std::nullopt,
         {{-0.8, 0, true}, {0.8, 0, true}, {0, -0.5, false}}},
        {"happy: an arc bulging up", Mood::happy, false, std::nullopt,
         {{0, -0.5, true}, {0, 0.3, false}}},
        {"blinking sleepy keeps its closed arc", Mood::sleepy, true, std::nullopt,
         {{0, 0.6, true}, {0, -0.3, false}}},
        {"sleepy with a gaze: the arc does not move", Mood::sleepy, false, QPointF(1, -1),
         {{0, 0.6, true}, {0.85, -0.6, false}}},
        {"curious with a gaze: a round eye shifted right and up", Mood::curious, false, QPointF(1, -1),
         {{0.85, -0.3, true}, {-0.5, 0, false}}},
        {"curious without a gaze: centred", Mood::curious, false, std::nullopt,
         {{0, 0.3, true}, {-0.5, 0, true}}},
        {"shocked: raised brow above a big eye", Mood::shocked, false, std::nullopt,
         {{0, -2.3, true}, {0, 0.5, true}}},
        {"shocked with a gaze: no brow", Mood::shocked, false, QPointF(0, 0),
         {{0, -2.3, false}, {0, 0.5, true}}},
        {"sweating: a chevron toward the middle", Mood::sweating, false, std::nullopt,
         {{1, 0, true}, {-1, -1, true}, {-1, 0, false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QImage img = drawFace(c.mood, c.blink, c.look);
        for (const Probe &pr : c.probes)
            EXPECT_EQ(inked(img, leftX + pr.dx * e, eyeY + pr.dy * e), pr.ink) << pr.dx << "," << pr.dy;
    }
}

TEST(Face, CheeksAreFainterWhenShocked)
{
    const double cheekX = 0.08 * W, cheekY = 0.57 * H;
    const int happy = drawFace(Mood::happy, false, std::nullopt).pixelColor(int(cheekX), int(cheekY)).alpha();
    const int shocked = drawFace(Mood::shocked, false, std::nullopt).pixelColor(int(cheekX), int(cheekY)).alpha();
    EXPECT_NEAR(happy, 0.55 * 255, 20);
    EXPECT_NEAR(shocked, 0.25 * 255, 20);
}

TEST(MoodExtra, OneItemForTheMoodsThatHaveOne)
{
    for (Mood m : allMoods) {
        const MoodExtra extra{m, 100};
        const bool none = m == Mood::happy || m == Mood::focused || m == Mood::shocked || m == Mood::bored
                          || m == Mood::curious;
        EXPECT_EQ(extra.isEmpty(), none) << moodRawValue(m).toStdString();
        EXPECT_EQ(extra.frameSize().isEmpty(), none);
    }
    EXPECT_EQ(MoodExtra(Mood::sweating, 100).offset(), QPointF(48, 20));
    EXPECT_EQ(MoodExtra(Mood::ears, 100).frameSize(), QSizeF(95, 95));
    EXPECT_EQ(MoodExtra(Mood::ears, 100).offset(), QPointF(0, 62));
}

TEST(MoodBadge, SoftGlowSurroundsTheMarkAndItsOffsetCopy)
{
    // The white glow is the shadow of the mark together with its crisp copy
    // 1 pt down and right, so it reaches further on that side.
    const double S = 120;
    QImage img(QSize(400, 400), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    img.fill(Qt::transparent);
    QPainter p(&img);
    const QPointF centre(100, 100);
    MoodBadge{Mood::shocked, S}.paint(p, centre);
    p.end();

    const QRectF mark = roundedTextCentred(QStringLiteral("!"), 0.22 * S, QFont::Black, {0, 0}).boundingRect();
    QTransform t;
    t.translate(centre.x() + 0.46 * S, centre.y() - 0.32 * S);
    t.rotate(12); // clockwise on screen
    auto alphaAt = [&](QPointF local) {
        const QPointF at = t.map(local) * 2;
        return img.pixelColor(int(at.x()), int(at.y())).alpha();
    };
    // The mark itself is red, turned clockwise: its foot lies left of its head.
    const QColor body = img.pixelColor((t.map(mark.center()) * 2).toPoint());
    EXPECT_GT(body.red(), 200);
    EXPECT_LT(body.green(), 100);
    EXPECT_LT(t.map(QPointF(0, mark.bottom())).x(), t.map(QPointF(0, mark.top())).x());
    const int belowCopy = alphaAt({mark.center().x() + 1, mark.bottom() + 1.5});
    const int aboveMark = alphaAt({mark.center().x() - 1, mark.top() - 2});
    EXPECT_GT(belowCopy, aboveMark + 10);
}
