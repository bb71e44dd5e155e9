#include "mascot/ZubWidget.h"
#include "platform/FrameClock.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeRandom.h"

#include <QApplication>
#include <QPainter>
#include "WaitFor.h"
#include <gtest/gtest.h>
#include <functional>

using namespace dorvali;

namespace {

struct LiveZub {
    FakeClock clock;
    FakeRandom random;
    ZubWidget widget{clock, random};

    LiveZub()
    {
        ZubView v(Mood::happy, 0, 0, 120);
        widget.setView(v);
        settle();
    }
    void settle()
    {
        clock.advance(10);
        const_cast<Animator &>(widget.animator()).step();
    }
    void advance(double seconds)
    {
        clock.advance(seconds);
        const_cast<Animator &>(widget.animator()).step();
    }
    ZubView with(auto change)
    {
        ZubView v = widget.view();
        change(v);
        return v;
    }
};

} // namespace

TEST(ZubWidget, StillZubRunsNoTimer)
{
    LiveZub z;
    EXPECT_FALSE(z.widget.animator().timerRunning());
    // A change that animates nothing (the palette) starts nothing.
    z.widget.setView(z.with([](ZubView &v) { v.palette = ZubPalette::fromKeyboard(0x202020, 0x101010); }));
    EXPECT_FALSE(z.widget.animator().isAnimating());
    EXPECT_FALSE(z.widget.animator().timerRunning());
}

TEST(ZubWidget, TheFirstFieldsDoNotAnimate)
{
    FakeClock clock;
    FakeRandom random;
    ZubWidget widget(clock, random);
    ZubView v(Mood::fire, 1234, 80, 70);
    v.lean = -1;
    widget.setView(v);
    EXPECT_FALSE(widget.animator().isAnimating());
    const ZubView p = widget.presentedView();
    EXPECT_DOUBLE_EQ(p.lean, -1);
    EXPECT_DOUBLE_EQ(*p.animation.pillAppearance, 1);
    EXPECT_FALSE(p.animation.fromMood.has_value());
}

TEST(ZubWidget, TickPlaysSquashHopTravelAndPops)
{
    LiveZub z;
    z.widget.setView(z.with([](ZubView &v) { v.tick = 1; }));
    EXPECT_TRUE(z.widget.animator().timerRunning());
    z.advance(0.05);
    ZubView p = z.widget.presentedView();
    EXPECT_NEAR(p.animation.squashY, 0.95, 1e-9);
    EXPECT_NEAR(p.animation.squashX, 1.03, 1e-9);
    EXPECT_NEAR(p.animation.topTravel, 0.06 * 120 * 1, 0.2); // close to its 0.045-s peak
    z.advance(0.02);
    p = z.widget.presentedView();
    EXPECT_NEAR(p.animation.popStretch[0], 1.25, 1e-9);
    EXPECT_NEAR(p.animation.popStretch[1], 1.33, 1e-9);
    EXPECT_NEAR(p.animation.popStretch[2], 1.41, 1e-9);
    z.advance(0.09); // 0.16 s: the top of the hop
    EXPECT_NEAR(z.widget.presentedView().animation.hop, 3, 1e-9);
    z.advance(0.3); // past every track
    p = z.widget.presentedView();
    EXPECT_DOUBLE_EQ(p.animation.squashY, 1);
    EXPECT_DOUBLE_EQ(p.animation.hop, 0);
    EXPECT_DOUBLE_EQ(p.animation.topTravel, 0);
    EXPECT_FALSE(z.widget.animator().timerRunning());
}

TEST(ZubWidget, LeanMoodAndPillSpring)
{
    LiveZub z;
    z.widget.setView(z.with([](ZubView &v) { v.lean = 1; v.mood = Mood::fire; v.wpm = 80; }));
    ZubView p = z.widget.presentedView();
    EXPECT_NEAR(p.lean, 0, 1e-9);
    ASSERT_TRUE(p.animation.fromMood.has_value());
    EXPECT_EQ(*p.animation.fromMood, Mood::happy);
    EXPECT_NEAR(p.animation.moodProgress, 0, 1e-9);
    EXPECT_NEAR(*p.animation.pillAppearance, 0, 1e-9);
    // The lean spring (0.35 s, 0.45) swings past 1 on its way.
    double peak = 0;
    for (int i = 0; i < 60; ++i) {
        z.advance(0.01);
        peak = std::max(peak, z.widget.presentedView().lean);
    }
    EXPECT_GT(peak, 1.1);
    z.settle();
    p = z.widget.presentedView();
    EXPECT_DOUBLE_EQ(p.lean, 1);
    EXPECT_FALSE(p.animation.fromMood.has_value());
    EXPECT_DOUBLE_EQ(*p.animation.pillAppearance, 1);
    EXPECT_FALSE(z.widget.animator().timerRunning());
}

TEST(ZubWidget, ANewHatGrowsIn)
{
    LiveZub z;
    z.widget.setView(z.with([](ZubView &v) { v.hat = Hat::crown; }));
    EXPECT_NEAR(z.widget.presentedView().animation.hatAppearance, 0, 1e-9);
    z.advance(0.1);
    const double mid = z.widget.presentedView().animation.hatAppearance;
    EXPECT_GT(mid, 0);
    z.settle();
    EXPECT_DOUBLE_EQ(z.widget.presentedView().animation.hatAppearance, 1);
    // Taking it off: the crown leaves while nothing comes in.
    z.widget.setView(z.with([](ZubView &v) { v.hat = Hat::sunglasses; }));
    ZubView p = z.widget.presentedView();
    ASSERT_TRUE(p.animation.leavingHat.has_value());
    EXPECT_EQ(*p.animation.leavingHat, Hat::crown);
    z.settle();
    p = z.widget.presentedView();
    EXPECT_FALSE(p.animation.leavingHat.has_value());
    // Glasses to glasses: they sit on the face and simply change.
    z.widget.setView(z.with([](ZubView &v) { v.hat = Hat::nerdGlasses; }));
    EXPECT_FALSE(z.widget.animator().isAnimating());
}

TEST(ZubWidget, BlinksOnlyWhileShownAndWithoutOverride)
{
    LiveZub z;
    EXPECT_FALSE(z.widget.blinkScheduled()); // not shown yet
    z.widget.show();
    EXPECT_TRUE(z.widget.blinkScheduled());
    z.widget.setView(z.with([](ZubView &v) { v.blinkOverride = false; }));
    EXPECT_FALSE(z.widget.blinkScheduled());
    z.widget.setView(z.with([](ZubView &v) { v.blinkOverride.reset(); }));
    EXPECT_TRUE(z.widget.blinkScheduled());
    z.widget.setView(z.with([](ZubView &v) { v.part = ZubView::Part::top; }));
    EXPECT_FALSE(z.widget.blinkScheduled());
    z.widget.setView(z.with([](ZubView &v) { v.part = ZubView::Part::whole; }));
    z.widget.hide();
    EXPECT_FALSE(z.widget.blinkScheduled());
}

TEST(ZubWidget, PaintsAtItsSize)
{
    LiveZub z;
    z.widget.setView(z.with([](ZubView &v) { v.wpm = 42; }));
    z.settle();
    z.widget.resize(z.widget.sizeHint());
    const QImage img = z.widget.grab().toImage();
    EXPECT_EQ(img.size(), z.widget.sizeHint() * img.devicePixelRatio());
    // The layout box sits in the middle, with the drawing's margin around it.
    const ZubView &v = z.widget.view();
    EXPECT_EQ(z.widget.sizeHint(), v.drawingSize().toSize());
    const QPointF c = v.bodyRect().center() + QPointF(v.margin(), v.margin());
    EXPECT_EQ(qAlpha(img.pixel(int(c.x()), int(c.y()))), 255);
    EXPECT_EQ(qAlpha(img.pixel(0, 0)), 0);
}

namespace {

// The widget as a window shows it: drawn into an image of its size (and
// `offset` more), `offset` points from the image's corner.
QImage renderAt(QWidget &w, double dpr, QPoint offset = {})
{
    QImage img((QSizeF(w.size() + QSize(offset.x(), offset.y())) * dpr).toSize(),
               QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    w.render(&img, offset, QRegion(), QWidget::DrawChildren);
    return img;
}

// The view drawn whole from its vectors where the widget places it.
QImage vectorsAt(const ZubView &v, const QSize &size, double dpr, QPoint offset = {})
{
    QImage img((QSizeF(size + QSize(offset.x(), offset.y())) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QSizeF s = v.layoutSize();
    p.translate(offset);
    p.translate((size.width() - s.width()) / 2, (size.height() - s.height()) / 2);
    v.paint(p);
    return img;
}

// The largest difference of any channel of a pixel, for every pixel.
std::vector<int> differences(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return {256};
    std::vector<int> d;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            d.push_back(std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                  std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))}));
        }
    return d;
}

int largestDifference(const QImage &a, const QImage &b)
{
    const std::vector<int> d = differences(a, b);
    return d.empty() ? 0 : *std::max_element(d.begin(), d.end());
}

// The share of pixels that differ by more than `by` in a channel.
double shareDiffering(const QImage &a, const QImage &b, int by)
{
    const std::vector<int> d = differences(a, b);
    return d.empty() ? 0 : double(std::count_if(d.begin(), d.end(), [by](int v) { return v > by; })) / d.size();
}

} // namespace

// At rest the images of the pieces show what the vectors draw, in every look
// the pieces are cut into: extras behind the pops, hats and the headband in
// front of them, glow, ear cups, the pill wider than the figure, closed eyes.
TEST(ZubWidget, AtRestThePieceImagesShowWhatTheVectorsDraw)
{
    struct Case {
        const char *name;
        std::function<void(ZubView &)> change;
        // A leaning figure is turned piece by piece rather than as one image:
        // the smoothing differs a little along the edges.
        int tolerance = 2;
    };
    const Case cases[] = {
        {"happy with the pill", [](ZubView &v) { v.wpm = 42; }},
        {"party, a bow", [](ZubView &v) { v.mood = Mood::party; v.hat = Hat::bow; }},
        {"focused, a flower", [](ZubView &v) { v.mood = Mood::focused; v.hat = Hat::flower; }},
        {"sweating in winter, glowing", [](ZubView &v) { v.mood = Mood::sweating; v.season = Season::winter; v.glow = true; }},
        {"ears, a crown", [](ZubView &v) { v.mood = Mood::ears; v.hat = Hat::crown; }},
        {"asleep, no pill", [](ZubView &v) { v.mood = Mood::asleep; v.showsPill = false; }},
        {"closed eyes, a wide pill", [](ZubView &v) { v.blinkOverride = true; v.pillText = QStringLiteral("Deep work session"); }},
        {"leaning, small", [](ZubView &v) { v.lean = -1; v.size = 46; v.wpm = 7; }, 16},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LiveZub z;
        z.widget.setView(z.with(c.change));
        z.settle();
        z.widget.resize(z.widget.sizeHint() + QSize(3, 1)); // off the pixel grid
        // A ratio of 1.5 puts a widget one point into its window half-way
        // between two pixels.
        for (auto [dpr, offset] : {std::pair{1.0, QPoint()}, std::pair{2.0, QPoint()}, std::pair{1.5, QPoint(1, 1)}}) {
            SCOPED_TRACE(dpr);
            const int rendered = z.widget.pieceRenders();
            const QImage shown = renderAt(z.widget, dpr, offset);
            EXPECT_GT(z.widget.pieceRenders(), rendered);
            EXPECT_EQ(z.widget.vectorFrames(), 0);
            EXPECT_LE(largestDifference(shown, vectorsAt(z.widget.presentedView(), z.widget.size(), dpr, offset)),
                      c.tolerance);
        }
    }
}

// A key press moves the pieces' images: no piece is drawn again and the
// frames repaint only where the figure was and is: not the pill below it but
// where the figure's ground shadow reaches into the pill's row.
TEST(ZubWidget, ABounceRendersNoPieceAgainAndRepaintsOnlyTheFigure)
{
    LiveZub z;
    z.widget.setView(z.with([](ZubView &v) { v.wpm = 42; }));
    z.settle();
    z.widget.resize(z.widget.sizeHint());
    z.widget.show();
    renderAt(z.widget, 1);
    const int rendered = z.widget.pieceRenders();
    ASSERT_GT(rendered, 0);

    z.widget.setView(z.with([](ZubView &v) { v.tick = 1; }));
    const ZubView &v = z.widget.view();
    const QSizeF s = v.layoutSize();
    const QPointF origin((z.widget.width() - s.width()) / 2, (z.widget.height() - s.height()) / 2);
    const QRectF pill = v.pillRect().translated(origin);
    // The squash reaches a little past the figure's own drawing area.
    const QRectF figure = v.characterArea().translated(origin).adjusted(-8, -8, 8, 4);
    QRect everything;
    bool stretched = false;
    for (int i = 0; i < 30; ++i) {
        z.advance(1 / 60.0);
        const QImage frame = renderAt(z.widget, 1);
        stretched = stretched || z.widget.presentedView().animation.popStretch[1] > 1.1;
        const QRect damage = z.widget.lastFrameDamage();
        everything |= damage;
        EXPECT_TRUE(damage.isEmpty() || figure.contains(QRectF(damage))) << i;
        EXPECT_LT(damage.bottom(), pill.bottom()) << i;
    }
    EXPECT_TRUE(stretched);
    EXPECT_FALSE(everything.isEmpty());
    EXPECT_EQ(z.widget.pieceRenders(), rendered);
    EXPECT_EQ(z.widget.vectorFrames(), 0);
    // At rest again the figure is where it was, pixel for pixel.
    z.settle();
    EXPECT_LE(largestDifference(renderAt(z.widget, 1), vectorsAt(z.widget.presentedView(), z.widget.size(), 1)), 2);
}

// A press starts from where Zub stands: until the frame clock's first frame
// the picture is the one on screen, so nothing is painted (nor worked out
// eight times over, once per animation the press adds); that frame repaints
// what moved.
TEST(ZubWidget, APressPaintsNothingBeforeItsFirstFrame)
{
    LiveZub z;
    z.widget.resize(z.widget.sizeHint());
    z.widget.show();
    ASSERT_TRUE(dorvali::test::waitFor([&] { return z.widget.isVisible(); }));
    QApplication::processEvents();
    // Paints while the clock has not ticked since the press; a tick of the
    // toolkit's own timer on a slow machine may come first, and its paint
    // counts as the first frame's.
    struct Watch : QObject {
        const FrameClock &frames;
        quint64 pressedAt = 0;
        bool pressed = false, stepped = false;
        int early = 0, late = 0;
        explicit Watch(const FrameClock &f) : frames(f) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint && pressed)
                ++(stepped || frames.frames() != pressedAt ? late : early);
            return false;
        }
    } watch(z.clock.frames());
    z.widget.installEventFilter(&watch);

    watch.pressedAt = z.clock.frames().frames();
    watch.pressed = true;
    z.widget.setView(z.with([](ZubView &v) { v.tick = 1; }));
    EXPECT_TRUE(z.widget.animator().timerRunning());
    QApplication::processEvents();
    EXPECT_EQ(watch.early, 0);

    watch.stepped = true;
    z.advance(0.05);
    EXPECT_FALSE(z.widget.lastFrameDamage().isEmpty());
    ASSERT_TRUE(dorvali::test::waitFor([&] { return watch.late > 0; }));
    z.widget.removeEventFilter(&watch);
}

// A blink blends images of the face with the eyes open and closed: the
// frames look like the vectors' cross-fade (where an open and a closed eye
// overlap, the blend of the images keeps the ink that the vectors' two
// translucent eyes let through), and both eye states are kept, so the next
// blink draws no piece again.
TEST(ZubWidget, ABlinkBlendsKeptImagesOfTheEyes)
{
    LiveZub z;
    z.widget.setView(z.with([](ZubView &v) { v.look = QPointF(0.5, -1); v.mood = Mood::party; }));
    z.settle();
    z.widget.resize(z.widget.sizeHint());
    z.widget.show();
    renderAt(z.widget, 1);
    double worst = 0;
    auto fade = [&] {
        for (int i = 0; i < 6; ++i) {
            z.advance(0.015);
            for (double dpr : {1.0, 2.0})
                worst = std::max(worst, shareDiffering(renderAt(z.widget, dpr),
                                                       vectorsAt(z.widget.presentedView(), z.widget.size(), dpr), 8));
        }
        z.settle();
        renderAt(z.widget, 1);
    };
    auto blink = [&] {
        const_cast<BlinkLoop &>(z.widget.blinkLoop()).blinkNow();
        fade(); // closing
        ASSERT_TRUE(dorvali::test::waitFor([&] { return !z.widget.blinkLoop().closed(); }));
        fade(); // opening
    };
    blink();
    EXPECT_EQ(z.widget.vectorFrames(), 0);
    EXPECT_LT(worst, 0.002);
    const int rendered = z.widget.pieceRenders();
    blink();
    EXPECT_EQ(z.widget.pieceRenders(), rendered);
}
