#include "GalleryChecks.h"
#include "RenderSupport.h"

#include "core/Season.h"
#include "mascot/ZubBubble.h"
#include "mascot/ZubView.h"

#include <QDir>
#include <QPainter>
#include <tuple>
#include <gtest/gtest.h>

using namespace dorvali;

// Writes every face as PNG files, so anyone can look at them:
// <build>/artifacts/mascot/<palette>-<glow>-<size>-<mood>.png
TEST(Gallery, WritesEveryMoodInThreePalettesAndFourSizes)
{
    const QString dir = QStringLiteral(MASCOT_ARTIFACTS_DIR);
    ASSERT_TRUE(QDir().mkpath(dir));
    struct Named { const char *name; ZubPalette palette; };
    const Named palettes[] = {
        {"cream", ZubPalette::cream()},
        {"mint", ZubPalette::fromKeyboard(0xBDEBD5, 0x6FBF9A)},
        {"midnight", ZubPalette::fromKeyboard(0x23232B, 0x121218)},
    };
    int written = 0;
    for (const Named &pal : palettes)
        for (bool glow : {false, true})
            for (double size : {15.0, 34.0, 70.0, 120.0})
                for (Mood mood : allMoods) {
                    auto look = [&](Mood m, bool g) {
                        ZubView v(m, 0, 42, size);
                        v.palette = pal.palette;
                        v.glow = g;
                        v.showsPill = size >= 70;
                        return v.render(2);
                    };
                    const QImage img = look(mood, glow);
                    ASSERT_FALSE(dorvali::test::isBlank(img));
                    const std::string where = std::string(pal.name) + (glow ? " glow " : " plain ")
                        + std::to_string(int(size)) + " " + moodRawValue(mood).toStdString();
                    EXPECT_EQ(test::clippedAtEdge(img).toStdString(), "") << where;
                    // Each mood against the happy face, the glow against none.
                    if (mood != Mood::happy) {
                        EXPECT_EQ(test::sameAsNeutral(img, look(Mood::happy, glow)).toStdString(), "") << where;
                    }
                    if (glow) {
                        EXPECT_EQ(test::sameAsNeutral(img, look(mood, false)).toStdString(), "") << where;
                    }
                    const QString file = QStringLiteral("%1/%2-%3-%4-%5.png")
                                             .arg(dir, pal.name, glow ? "glow" : "plain")
                                             .arg(int(size))
                                             .arg(moodRawValue(mood));
                    ASSERT_TRUE(img.save(file)) << file.toStdString();
                    ++written;
                }
    EXPECT_GT(written, 0);

    // Extras of interest: gaze, blink, season, focus pill, hats on the band.
    struct Extra { const char *name; ZubView view; };
    std::vector<Extra> extras;
    auto add = [&](const char *name, auto tweak) {
        ZubView v(Mood::happy, 0, 0, 120);
        tweak(v);
        extras.push_back({name, v});
    };
    add("gaze-curious", [](ZubView &v) { v.mood = Mood::curious; v.look = QPointF(1, -1); });
    add("blink-happy", [](ZubView &v) { v.blinkOverride = true; });
    add("winter-pops", [](ZubView &v) { v.season = Season::winter; });
    add("focus-pill", [](ZubView &v) { v.mood = Mood::focused; v.pillText = QStringLiteral("24:59"); });
    add("sunglasses", [](ZubView &v) { v.hat = Hat::sunglasses; });
    add("crown-focused", [](ZubView &v) { v.mood = Mood::focused; v.hat = Hat::crown; });
    add("lean-right", [](ZubView &v) { v.lean = 1; v.wpm = 88; });
    const QImage neutral = ZubView(Mood::happy, 0, 0, 120).render(2);
    for (const Extra &e : extras) {
        const QImage img = e.view.render(2);
        EXPECT_EQ(test::clippedAtEdge(img).toStdString(), "") << e.name;
        EXPECT_EQ(test::sameAsNeutral(img, neutral).toStdString(), "") << e.name;
        ASSERT_TRUE(img.save(QStringLiteral("%1/extra-%2.png").arg(dir, e.name)));
    }

    // The pill alone: the speed, a focus label, and hidden at 0 wpm.
    for (auto [name, wpm, label] : {std::tuple{"pill-wpm", 57, std::optional<QString>()},
                                    std::tuple{"pill-focus", 0, std::optional<QString>(QStringLiteral("18:42"))}}) {
        ZubView v(Mood::happy, 0, wpm, 120);
        v.pillText = label;
        v.part = ZubView::Part::pill;
        const QImage img = v.render(2);
        EXPECT_EQ(test::clippedAtEdge(img).toStdString(), "") << name;
        ASSERT_TRUE(img.save(QStringLiteral("%1/%2.png").arg(dir, name)));
    }

    // The bubble.
    const ZubBubble bubble{QStringLiteral("New record: 88 wpm!")};
    const QSizeF s = bubble.sizeFor(180);
    QImage img(QSize(int(s.width() + 20) * 2, int(s.height() + 20) * 2), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(2);
    img.fill(Qt::transparent);
    QPainter p(&img);
    bubble.paint(p, QRectF(QPointF(10, 10), s));
    p.end();
    EXPECT_EQ(test::clippedAtEdge(img).toStdString(), "") << "bubble";
    ASSERT_TRUE(img.save(dir + QStringLiteral("/bubble.png")));
}
