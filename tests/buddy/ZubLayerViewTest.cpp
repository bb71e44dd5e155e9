// The layer renderer: what is rendered again for which change, the press,
// lean and bubble animations, and the coalescing of model changes.
#include "BuddyFixture.h"
#include "mascot/ZubBubble.h"
#include "mascot/buddy/ZubLayerView.h"

#include <cmath>

using namespace dorvali;
using namespace dorvali::test;
using P = dorvali::LayerProperty;

namespace {

class ZubLayerViewTest : public BuddyFixture {
protected:
    void SetUp() override
    {
        BuddyFixture::SetUp();
        view = std::make_unique<ZubLayerView>(*model, fakes.clock, viewRandom);
        view->setBackingScaleOverride(1.0);
        base = view->renderLog();
    }
    // Renders since SetUp.
    int skirts() const { return view->renderLog().skirt - base.skirt; }
    int tops() const { return view->renderLog().top - base.top; }
    int popses() const { return view->renderLog().pops - base.pops; }
    double at(const char *layer, P p) const { return view->tree().presentation(view->layer(layer), p); }

    std::unique_ptr<ZubLayerView> view;
    ZubLayerView::RenderLog base;
};

} // namespace

TEST_F(ZubLayerViewTest, FirstSyncRendersSkirtTopAndPopsInAShortFadeAndHidesAnEmptyPill)
{
    ZubLayerView fresh(*model, fakes.clock, viewRandom);
    const ZubLayerView::RenderLog &log = fresh.renderLog();
    EXPECT_EQ(log.skirt, 1);
    EXPECT_EQ(log.top, 1);
    EXPECT_EQ(log.pops, 1);
    EXPECT_DOUBLE_EQ(log.imageFade, 0.05);
    EXPECT_EQ(log.pill, 0);
    EXPECT_DOUBLE_EQ(fresh.layer("pill")->value(P::opacity), 0);
    EXPECT_FALSE(fresh.layer("skirt")->contents().isNull());
}

TEST_F(ZubLayerViewTest, GazeOrBlinkAloneRendersOnlyTheTopAndServesItFromTheCacheAfter)
{
    model->setLook(QSizeF(1, 0));
    view->syncLayers();
    EXPECT_EQ(tops(), 1);
    EXPECT_EQ(skirts(), 0);
    EXPECT_EQ(popses(), 0);
    EXPECT_DOUBLE_EQ(view->renderLog().imageFade, 0.05);

    view->setBlink(true);
    view->syncLayers();
    view->setBlink(false);
    view->syncLayers();
    view->setBlink(true);
    view->syncLayers();
    EXPECT_EQ(tops(), 2); // open and closed eyes with this gaze, then from the cache
    EXPECT_EQ(view->topCacheSize(), 3);
    EXPECT_EQ(skirts(), 0);
}

TEST_F(ZubLayerViewTest, LookChangesRenderEverythingAgainInALongerFade)
{
    struct Change {
        const char *what;
        std::function<void()> apply;
    } changes[] = {
        {"mood", [&] { model->setMood(Mood::fire); }},
        {"hat", [&] { model->setOwnedHats({Hat::crown}); model->setHat(Hat::crown); }},
        {"palette", [&] { model->setZubSkin(ZubSkin::keyboard); model->setKeyboardID("retro"); }},
        {"glow", [&] { model->setZubGlow(ZubGlow::on); }},
        {"season", [&] { model->setSeason(Season::halloween); }},
    };
    for (const Change &c : changes) {
        SCOPED_TRACE(c.what);
        const int skirtsBefore = skirts(), topsBefore = tops();
        c.apply();
        view->syncLayers();
        EXPECT_EQ(skirts(), skirtsBefore + 1);
        EXPECT_EQ(tops(), topsBefore + 1);
        EXPECT_EQ(view->topCacheSize(), 1);
        EXPECT_DOUBLE_EQ(view->renderLog().imageFade, 0.22);
    }
    // Nothing changed: nothing rendered.
    const int skirtsBefore = skirts(), topsBefore = tops();
    view->syncLayers();
    EXPECT_EQ(skirts(), skirtsBefore);
    EXPECT_EQ(tops(), topsBefore);
}

TEST_F(ZubLayerViewTest, PressPlaysSquashTravelAndPopsWithTheirKeyFrames)
{
    model->setTick(model->tick() + 1);
    view->modelChanged();
    // Squash at its key times (0.42 s): 0.12 → (1.03, 0.95, 0), 0.4 → (0.99, 1.025, 3).
    fakes.clock.advance(0.12 * 0.42);
    EXPECT_NEAR(at("squash", P::scaleX), 1.03, 1e-6);
    EXPECT_NEAR(at("squash", P::scaleY), 0.95, 1e-6);
    fakes.clock.advance((0.4 - 0.12) * 0.42);
    EXPECT_NEAR(at("squash", P::translationY), 3, 1e-6);
    EXPECT_NEAR(at("squash", P::scaleY), 1.025, 1e-6);
    // Travel sinks 7.2 points at 0.17 of 0.27 s.
    view->playPress();
    fakes.clock.advance(0.17 * 0.27);
    EXPECT_NEAR(at("travel", P::translationY), -7.2, 1e-6);
    view->playPress();
    fakes.clock.advance(0.19 * 0.37);
    EXPECT_NEAR(at("pops", P::scaleY), 1.3, 1e-6);
    fakes.clock.advance(1);
    view->tree().step();
    EXPECT_FALSE(view->tree().isAnimating());
    EXPECT_FALSE(view->tree().timerRunning());
    EXPECT_DOUBLE_EQ(at("squash", P::scaleY), 1);
}

TEST_F(ZubLayerViewTest, HatThatHidesPopsLeavesThemEmptyAndAPressPlaysNoPops)
{
    model->setOwnedHats({Hat::crown});
    model->setHat(Hat::crown);
    view->syncLayers();
    EXPECT_TRUE(view->layer("pops")->contents().isNull());
    view->playPress();
    EXPECT_FALSE(view->layer("pops")->hasAnimation("pops"));
    EXPECT_TRUE(view->layer("squash")->hasAnimation("squash"));
}

TEST_F(ZubLayerViewTest, LeanSpringsTowardThePanAndOvershootsBeforeSettling)
{
    view->playLean(0.6);
    const double target = 0.6 * -9 * M_PI / 180;
    EXPECT_DOUBLE_EQ(view->layer("lean")->value(P::rotation), target);
    double extreme = 0;
    for (int i = 0; i < 60; ++i) {
        fakes.clock.advance(0.01);
        extreme = std::min(extreme, at("lean", P::rotation));
    }
    EXPECT_LT(extreme, target); // swung past the target (clockwise is negative)
    fakes.clock.advance(2);
    EXPECT_NEAR(at("lean", P::rotation), target, 1e-9);
    // A pan of 0 springs back upright from where it is.
    view->playLean(0);
    fakes.clock.advance(3);
    EXPECT_NEAR(at("lean", P::rotation), 0, 1e-9);
}

TEST_F(ZubLayerViewTest, PillShowsTheFocusLabelEvenAtZeroWpmAndTheWpmOtherwise)
{
    model->setFocusLabel(QStringLiteral("24:59"));
    view->syncLayers();
    EXPECT_EQ(view->renderLog().pill, base.pill + 1);
    EXPECT_DOUBLE_EQ(view->layer("pill")->value(P::opacity), 1);
    model->setFocusLabel(std::nullopt);
    view->syncLayers();
    EXPECT_DOUBLE_EQ(view->layer("pill")->value(P::opacity), 0);
    model->setWpm(42);
    view->syncLayers();
    EXPECT_DOUBLE_EQ(view->layer("pill")->value(P::opacity), 1);
    EXPECT_EQ(view->renderLog().pill, base.pill + 2);
    view->syncLayers();
    EXPECT_EQ(view->renderLog().pill, base.pill + 2);
}

TEST_F(ZubLayerViewTest, BubbleIsRenderedOncePerIdAndPlacedAtItsLine)
{
    model->setBubble(AppModel::Bubble{1, QStringLiteral("Hi")});
    view->syncLayers();
    view->syncLayers();
    EXPECT_EQ(view->renderLog().bubble, 1);
    const Layer *bubble = view->layer("bubble");
    EXPECT_DOUBLE_EQ(bubble->value(P::positionY), 197.6);
    EXPECT_DOUBLE_EQ(bubble->value(P::positionX), 90);
    EXPECT_EQ(bubble->anchor(), QPointF(0.5, 0));
    EXPECT_TRUE(bubble->hasAnimation("pop"));
    EXPECT_NEAR(view->tree().presentation(bubble, P::scaleX), 0.5, 1e-9);

    // A long text wraps to two lines and still ends 2 points below the top at most.
    model->setBubble(AppModel::Bubble{2, QStringLiteral("A very long remark that wraps onto a second line")});
    view->syncLayers();
    EXPECT_EQ(view->renderLog().bubble, 2);
    EXPECT_LE(bubble->value(P::positionY) + bubble->bounds().height(), 244 - 2 + 1e-9);

    model->setBubble(std::nullopt);
    view->syncLayers();
    EXPECT_DOUBLE_EQ(bubble->value(P::opacity), 0);
    EXPECT_DOUBLE_EQ(bubble->value(P::scaleX), 0.85);
}

TEST_F(ZubLayerViewTest, BubbleTextIsPlainText)
{
    model->setBubble(AppModel::Bubble{3, QStringLiteral("<b>Firefox</b> &amp;")});
    view->syncLayers();
    // Drawn as the characters given: markup is wider than its rendered form would be.
    const ZubBubble plain{QStringLiteral("<b>Firefox</b> &amp;")};
    EXPECT_NEAR(view->layer("bubble")->bounds().width(), plain.sizeFor(172).width(), 1.0);
}

TEST_F(ZubLayerViewTest, ManyModelChangesInOneTurnCauseOneUpdate)
{
    const int before = view->renderLog().skirt;
    model->setMood(Mood::fire);
    model->setMood(Mood::party);
    model->setMood(Mood::proud);
    model->setTick(model->tick() + 3);
    EXPECT_EQ(view->renderLog().skirt, before); // nothing until the loop turns
    settle();
    EXPECT_EQ(view->renderLog().skirt, before + 1);
    EXPECT_TRUE(view->layer("squash")->hasAnimation("squash"));
    EXPECT_EQ(view->rendered()->mood, Mood::proud);
}

TEST_F(ZubLayerViewTest, EnlargedWindowRendersSharperImages)
{
    view->setRenderBoost(1.5);
    view->resetRenderCache();
    view->syncLayers();
    const Layer *skirt = view->layer("skirt");
    EXPECT_DOUBLE_EQ(skirt->contentsScale(), 1.5);
    EXPECT_NEAR(skirt->contents().width() / skirt->contentsRect().width(), 1.5, 1e-9);
}

TEST_F(ZubLayerViewTest, GazeKeysAreExactAndUnique)
{
    EXPECT_EQ(ZubLayerView::gazeKey(false, std::nullopt), "false|-");
    EXPECT_EQ(ZubLayerView::gazeKey(true, QSizeF(1, -1)), "true|1.0,-1.0");
    EXPECT_EQ(ZubLayerView::gazeKey(false, QSizeF(0.25, 0)), "false|0.25,0.0");
}

TEST_F(ZubLayerViewTest, PositivePanTiltsZubClockwiseOnScreen)
{
    // Mean x of what is drawn in the upper part of the body, in the y-down frame.
    auto topCentre = [&] {
        const QImage f = view->grabFrame(QSize(180, 244), 1.0);
        double sum = 0, n = 0;
        for (int y = 90; y < 130; ++y)
            for (int x = 0; x < 180; ++x)
                if (qAlpha(f.pixel(x, y)) > 128) {
                    sum += x;
                    ++n;
                }
        return sum / n;
    };
    const double upright = topCentre();
    view->playLean(0.6);
    fakes.clock.advance(3);
    view->tree().step();
    EXPECT_GT(topCentre(), upright + 2); // the top leans right: clockwise
    view->playLean(-0.6);
    fakes.clock.advance(3);
    view->tree().step();
    EXPECT_LT(topCentre(), upright - 2);
}

// The model cleared the bubble, then the render cache was reset (a new
// density, an enlarged window) before the view caught up: the stale bubble
// must still go, and one the model still holds must come back.
TEST_F(ZubLayerViewTest, AfterARenderCacheResetTheBubbleIsWhatTheModelHolds)
{
    const Layer *bubble = view->layer("bubble");
    model->setBubble(AppModel::Bubble{7, QStringLiteral("Hello")});
    view->syncLayers();
    ASSERT_DOUBLE_EQ(bubble->value(P::opacity), 1);

    model->setBubble(std::nullopt);
    view->resetRenderCache();
    view->syncLayers();
    EXPECT_DOUBLE_EQ(bubble->value(P::opacity), 0);
    settle();
    EXPECT_DOUBLE_EQ(bubble->value(P::opacity), 0);

    model->setBubble(AppModel::Bubble{8, QStringLiteral("Back again")});
    view->syncLayers();
    const int shown = view->renderLog().bubble;
    view->resetRenderCache();
    view->syncLayers();
    EXPECT_DOUBLE_EQ(bubble->value(P::opacity), 1);
    EXPECT_EQ(view->renderLog().bubble, shown + 1);
}

// A view made mid-session (the panel is built on first show) starts from a
// press counter and a pan of 0, so the first change it sees plays.
TEST_F(ZubLayerViewTest, AViewMadeMidSessionPlaysTheFirstPressAndLeanItSees)
{
    model->setTick(41);
    model->setLastPan(0.4f);
    ZubLayerView late(*model, fakes.clock, viewRandom);
    model->setMood(Mood::fire);
    settle();
    EXPECT_TRUE(late.layer("squash")->hasAnimation("squash"));
    EXPECT_TRUE(late.layer("lean")->hasAnimation("lean"));
}
