// Repaints limited to what changed: after any step of an animation, the new
// frame differs from the last one only inside the reported damage; a frame
// that looks the same reports nothing.
#include "BuddyFixture.h"
#include "mascot/buddy/ZubLayerView.h"
#include "mascot/layers/LayerDamage.h"
#include "mascot/layers/LayerPainter.h"

#include <QPainter>

using namespace dorvali;
using namespace dorvali::test;

namespace {

const QSize kView(270, 366);

QImage fullFrame(const LayerTree &tree)
{
    QImage image(kView, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintLayerTree(p, tree, ZubLayerView::kDesignSize, QSizeF(kView));
    return image;
}

// The part of the view the window repaints for a damage.
QRect repainted(const QRectF &damage) { return damage.toAlignedRect().adjusted(-2, -2, 2, 2); }

// Whether two frames agree on every pixel outside `area`.
bool sameOutside(const QImage &a, const QImage &b, const QRect &area)
{
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!area.contains(x, y) && a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

class LayerDamageTest : public BuddyFixture {
protected:
    void SetUp() override
    {
        BuddyFixture::SetUp();
        view = std::make_unique<ZubLayerView>(*model, fakes.clock, viewRandom);
        view->setBackingScaleOverride(1.5);
        fakes.clock.advance(1);
        view->tree().step();
        damage.update(view->tree(), ZubLayerView::kDesignSize, QSizeF(kView));
        last = fullFrame(view->tree());
    }

    // Advances the clock frame by frame for `seconds`, checking every frame.
    void checkFrames(double seconds)
    {
        for (double t = 0; t < seconds; t += 1 / 60.0) {
            fakes.clock.advance(1 / 60.0);
            view->tree().step();
            const QRectF changed = damage.update(view->tree(), ZubLayerView::kDesignSize, QSizeF(kView));
            const QImage full = fullFrame(view->tree());
            ASSERT_TRUE(sameOutside(last, full, changed.isEmpty() ? QRect() : repainted(changed)))
                << "change outside the damage at " << t << " s";
            last = full;
        }
    }

    std::unique_ptr<ZubLayerView> view;
    LayerDamage damage;
    QImage last;
};

} // namespace

TEST_F(LayerDamageTest, RepaintingTheDamageOfEachFrameGivesTheFullFrame)
{
    // A blink's cross-fade of the top, a press with its lean, the idle
    // stretch, wiggle, hop and hum, a new mood and a new hat.
    view->setBlink(true);
    view->syncLayers();
    checkFrames(0.2);
    view->playPress();
    view->playLean(1);
    checkFrames(0.8);
    view->playStretch();
    checkFrames(1.5);
    view->playWiggle();
    view->playHop();
    checkFrames(1);
    view->playHum();
    checkFrames(2);
    // A mood change and a hat change: images of other sizes and places
    // cross-fade into each other, and the hat changes as Zub presses.
    model->setMood(Mood::fire);
    view->syncLayers();
    checkFrames(0.4);
    model->setOwnedHats({Hat::crown});
    model->setHat(Hat::crown);
    view->syncLayers();
    view->playPress();
    checkFrames(0.5);
}

TEST_F(LayerDamageTest, AStillTreeReportsNothingAndAResetReportsTheWholeDrawing)
{
    EXPECT_TRUE(damage.update(view->tree(), ZubLayerView::kDesignSize, QSizeF(kView)).isEmpty());
    damage.reset();
    const QRectF all = damage.update(view->tree(), ZubLayerView::kDesignSize, QSizeF(kView));
    QImage blank(kView, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    EXPECT_TRUE(sameOutside(blank, last, repainted(all)));
}

TEST_F(LayerDamageTest, ABlinkRepaintsOnlyWhereTheEyesChange)
{
    QRectF top;
    for (const LayerImageDraw &d : layerImages(view->tree(), ZubLayerView::kDesignSize, QSizeF(kView)))
        if (d.layer->name() == QLatin1String("top"))
            top = d.transform.mapRect(d.target);
    ASSERT_FALSE(top.isEmpty());
    view->setBlink(true);
    view->syncLayers();
    double largest = 0;
    int frames = 0;
    for (double t = 0; t < 0.3; t += 1 / 60.0) {
        fakes.clock.advance(1 / 60.0);
        view->tree().step();
        const QRectF changed = damage.update(view->tree(), ZubLayerView::kDesignSize, QSizeF(kView));
        frames += !changed.isEmpty();
        largest = std::max(largest, changed.width() * changed.height());
    }
    EXPECT_GE(frames, 2);
    EXPECT_LT(largest, top.width() * top.height() / 3);
}

TEST_F(LayerDamageTest, ABlinkOfEyesDrawnShutEitherWayChangesNothing)
{
    // Sleepy eyes are closed arcs, blinking or not: the blink's two pictures
    // of the top are the same, so nothing fades and nothing is repainted.
    model->setMood(Mood::sleepy);
    view->syncLayers();
    fakes.clock.advance(2);
    view->tree().step();
    damage.update(view->tree(), ZubLayerView::kDesignSize, QSizeF(kView));
    for (const bool closed : {true, false}) {
        view->setBlink(closed);
        view->syncLayers();
        EXPECT_FALSE(view->tree().isAnimating()) << "eyes closed: " << closed;
        fakes.clock.advance(1 / 60.0);
        view->tree().step();
        EXPECT_TRUE(damage.update(view->tree(), ZubLayerView::kDesignSize, QSizeF(kView)).isEmpty());
    }
}
