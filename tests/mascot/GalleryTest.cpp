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
                    ZubView v(mood, 0, 42, size);
                    v.palette = pal.palette;
                    v.glow = glow;
                    v.showsPill = size >= 70;
                    const QImage img = v.render(2);
                    ASSERT_FALSE(dorvali::test::isBlank(img));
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
    for (const Extra &e : extras)
        ASSERT_TRUE(e.view.render(2).save(QStringLiteral("%1/extra-%2.png").arg(dir, e.name)));

    // The pill alone: the speed, a focus label, and hidden at 0 wpm.
    for (auto [name, wpm, label] : {std::tuple{"pill-wpm", 57, std::optional<QString>()},
                                    std::tuple{"pill-focus", 0, std::optional<QString>(QStringLiteral("18:42"))}}) {
        ZubView v(Mood::happy, 0, wpm, 120);
        v.pillText = label;
        v.part = ZubView::Part::pill;
        ASSERT_TRUE(v.render(2).save(QStringLiteral("%1/%2.png").arg(dir, name)));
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
    ASSERT_TRUE(img.save(dir + QStringLiteral("/bubble.png")));
}
