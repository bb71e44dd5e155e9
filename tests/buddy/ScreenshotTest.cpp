// Pictures of the buddy window for people to judge: Zub on a patterned
// desktop at three sizes, with a bubble, with the pill, in the shaped
// fall-back, with its menu open, and strips of frames across a press, the
// idle fidgets, a mood change and a hat change, each also checked for what
// it shows. Written under build/artifacts/buddy/ at DPR 1 and 2.
#include "BuddyFixture.h"
#include "mascot/buddy/ZubHost.h"
#include "mascot/buddy/ZubLayerView.h"
#include "mascot/buddy/BuddyGeometry.h"
#include "mascot/layers/LayerPainter.h"
#include "mascot/layers/LayerTree.h"

#include <QBitmap>
#include <QDir>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <cmath>
#include <cstdlib>
#include <functional>

using namespace dorvali;
using namespace dorvali::test;

namespace {

const double kRatios[] = {1.0, 2.0};

QString artifact(const QString &name, double dpr)
{
    QDir().mkpath(QStringLiteral(BUDDY_ARTIFACTS_DIR));
    return QStringLiteral(BUDDY_ARTIFACTS_DIR "/%1@%2x.png").arg(name).arg(int(dpr));
}

// A desktop with a soft gradient and a grid, so translucency and edges show.
void paintDesk(QPainter &p, const QSizeF &size)
{
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0x3A, 0x6E, 0xA5));
    g.setColorAt(1, QColor(0xE8, 0x9F, 0x71));
    p.fillRect(QRectF(QPointF(0, 0), size), g);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    for (int x = 0; x < size.width(); x += 24)
        p.drawLine(QPointF(x, 0), QPointF(x, size.height()));
    for (int y = 0; y < size.height(); y += 24)
        p.drawLine(QPointF(0, y), QPointF(size.width(), y));
    p.fillRect(QRectF(20, 20, 120, 70), QColor(255, 255, 255, 200));
    p.setPen(Qt::black);
    p.drawText(QRectF(28, 28, 110, 60), QStringLiteral("A window\nbelow Zub"));
}

class ScreenshotTest : public BuddyFixture {
protected:
    void SetUp() override
    {
        BuddyFixture::SetUp();
        model->setMood(Mood::happy);
        view = std::make_unique<ZubLayerView>(*model, fakes.clock, viewRandom);
    }
    // Renders the images for a density and a window scale (once per change).
    void prepare(double dpr, double scale)
    {
        const double boost = std::max(buddy::effectiveScale(scale), 1.0);
        if (prepared_ == std::make_pair(dpr, boost))
            return;
        prepared_ = std::make_pair(dpr, boost);
        view->setRenderBoost(boost);
        view->setBackingScaleOverride(dpr);
        // Past the cross-fade from the images of the last density.
        settle();
        fakes.clock.advance(1);
        view->tree().step();
    }
    std::optional<std::pair<double, double>> prepared_;
    QImage frame(double dpr, double scale)
    {
        return view->grabFrame(buddy::windowSize(scale), dpr);
    }
    // The frame as the view paints its window (its paint event, with the
    // images it keeps turned from frame to frame) at the window's size.
    QImage painted(double dpr, double scale)
    {
        view->resize(buddy::windowSize(scale));
        QImage image(view->size() * dpr, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(dpr);
        image.fill(Qt::transparent);
        view->render(&image, QPoint(), QRegion(), {});
        return image;
    }
    // Zub's window placed at the bottom right of a small desk.
    QImage onDesk(double dpr, double scale, const QSize &desk = QSize(420, 400))
    {
        prepare(dpr, scale);
        QImage out(desk * dpr, QImage::Format_ARGB32_Premultiplied);
        out.setDevicePixelRatio(dpr);
        QPainter p(&out);
        paintDesk(p, QSizeF(desk));
        const QSize w = buddy::windowSize(scale);
        p.drawImage(QPointF(desk.width() - w.width() - 24, desk.height() - w.height() - 24), frame(dpr, scale));
        return out;
    }
    void save(const QImage &image, const QString &name, double dpr)
    {
        ASSERT_TRUE(image.save(artifact(name, dpr))) << name.toStdString();
    }
    std::unique_ptr<ZubLayerView> view;
};

} // namespace

TEST_F(ScreenshotTest, ZubOnTheDeskAtThreeSizes)
{
    for (double dpr : kRatios)
        for (double scale : {0.5, 1.0, 1.5}) {
            const QImage image = onDesk(dpr, scale);
            save(image, QStringLiteral("desk-scale-%1").arg(scale, 0, 'f', 1), dpr);
            // Zub is drawn: the body's centre is opaque in the window's own frame.
            const QImage f = frame(dpr, scale);
            const QSize w = buddy::windowSize(scale);
            EXPECT_EQ(qAlpha(f.pixel(int(w.width() / 2 * dpr), int(w.height() * (1 - 70.0 / 244) * dpr))), 255);
            EXPECT_EQ(qAlpha(f.pixel(1, 1)), 0);
        }
}

TEST_F(ScreenshotTest, WithASpeechBubbleAndWithThePill)
{
    for (double dpr : kRatios) {
        model->setBubble(AppModel::Bubble{int(dpr), QStringLiteral("Firefox & friends, welcome back!")});
        model->setWpm(0);
        model->setFocusLabel(std::nullopt);
        prepare(dpr, 1.0);
        settle();
        fakes.clock.advance(2); // the pop-in has settled
        view->tree().step();
        save(onDesk(dpr, 1.0), QStringLiteral("bubble"), dpr);

        const QImage withBubble = onDesk(dpr, 1.0);
        model->setBubble(std::nullopt);
        model->setWpm(64);
        prepare(dpr, 1.0);
        settle(); // the view hears of the change
        fakes.clock.advance(2);
        view->tree().step();
        EXPECT_DOUBLE_EQ(view->layer("pill")->value(LayerProperty::opacity), 1);
        EXPECT_DOUBLE_EQ(view->layer("bubble")->value(LayerProperty::opacity), 0);
        const QImage withPill = onDesk(dpr, 1.0);
        EXPECT_NE(withPill, withBubble);
        save(withPill, QStringLiteral("pill-wpm"), dpr);

        model->setFocusLabel(QStringLiteral("24:59"));
        prepare(dpr, 1.0);
        settle();
        fakes.clock.advance(2);
        view->tree().step();
        save(onDesk(dpr, 1.3), QStringLiteral("pill-focus"), dpr);
    }
}

TEST_F(ScreenshotTest, ShapedFallbackWithoutACompositor)
{
    // Without a compositor translucent pixels land on black; the window is cut
    // to the drawing's alpha.
    for (double dpr : kRatios) {
        prepare(dpr, 1.0);
        const QSize w = buddy::windowSize(1.0);
        const QImage drawn = frame(1.0, 1.0);
        const QRegion mask(QBitmap::fromImage(drawn.createAlphaMask()));
        QImage onBlack(w * dpr, QImage::Format_ARGB32_Premultiplied);
        onBlack.setDevicePixelRatio(dpr);
        onBlack.fill(Qt::black);
        {
            QPainter p(&onBlack);
            p.drawImage(QPointF(0, 0), frame(dpr, 1.0));
        }
        const QSize desk(420, 400);
        QImage out(desk * dpr, QImage::Format_ARGB32_Premultiplied);
        out.setDevicePixelRatio(dpr);
        QPainter p(&out);
        paintDesk(p, QSizeF(desk));
        const QPointF at(desk.width() - w.width() - 24, desk.height() - w.height() - 24);
        p.setClipRegion(mask.translated(at.toPoint()));
        p.drawImage(at, onBlack);
        p.end();
        save(out, QStringLiteral("shaped-fallback"), dpr);
        EXPECT_LT(mask.boundingRect().width(), w.width());
    }
}

TEST_F(ScreenshotTest, ContextMenuOpen)
{
    model->startFocus(25);
    ZubHost host(*model);
    for (double dpr : kRatios) {
        std::unique_ptr<QMenu> menu(host.buildMenu());
        menu->adjustSize();
        QImage m(menu->size() * dpr, QImage::Format_ARGB32_Premultiplied);
        m.setDevicePixelRatio(dpr);
        m.fill(Qt::transparent);
        menu->render(&m);
        QImage desk = onDesk(dpr, 1.0, QSize(460, 400));
        QPainter p(&desk);
        p.drawImage(QPointF(60, 400 - 24 - 150), m);
        p.end();
        save(desk, QStringLiteral("context-menu"), dpr);
        EXPECT_EQ(menu->actions().size(), 5);
    }
}

namespace {

// What a frame of Zub's window shows, measured in its pixels (y down).
struct Shape {
    QRect box;             // of the pixels Zub covers (alpha of half or more)
    int area = 0;          // how many those are
    double upperX = 0;     // their mean x in the rows `upper`: where the top leans
    int violet = 0;        // pixels of the hummed note's violet
};

Shape shapeOf(const QImage &frame, const QRect &upper)
{
    Shape s;
    double sumX = 0;
    int upperCount = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QColor c = QColor::fromRgba(frame.pixel(x, y)); // unpremultiplied
            if (c.alpha() < 128)
                continue;
            ++s.area;
            s.box |= QRect(x, y, 1, 1);
            if (upper.contains(x, y)) {
                sumX += x;
                ++upperCount;
            }
            // #8B6CF0: no part of Zub's cream drawing comes near it.
            s.violet += std::abs(c.red() - 0x8B) < 40 && std::abs(c.green() - 0x6C) < 40 && std::abs(c.blue() - 0xF0) < 40;
        }
    s.upperX = upperCount ? sumX / upperCount : 0;
    return s;
}

// What a frame of Zub's window is to show: the images of its layers, as the
// tree lays them out now, drawn one after the other with a plain painter,
// each through its transform at its opacity, smoothly sampled; a turned
// image with its origin on a whole device pixel, as the window draws one it
// keeps from frame to frame.
QImage layersDrawnOneByOne(const LayerTree &tree, const QSize &size, double dpr)
{
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QTransform toDevice = QTransform::fromScale(dpr, dpr);
    for (const LayerImageDraw &d : layerImages(tree, ZubLayerView::kDesignSize, QSizeF(size))) {
        QTransform t = d.transform * toDevice;
        if (t.type() >= QTransform::TxRotate)
            t = QTransform(t.m11(), t.m12(), t.m21(), t.m22(), std::round(t.dx()), std::round(t.dy()));
        p.setTransform(t * toDevice.inverted());
        p.setOpacity(d.opacity);
        p.drawImage(d.target, *d.image);
    }
    return image;
}

// The largest difference of one channel (alpha included) between two pixels.
int channelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

// Each strip is checked for what it shows, at both densities: Zub whole in
// every frame with the desk around it, and the movement of its animation.
TEST_F(ScreenshotTest, StripsOfFramesAcrossAPressAndTheFidgets)
{
    struct Strip {
        const char *name;
        std::function<void()> start;
        double duration;
    } strips[] = {
        {"strip-press", [&] { view->playPress(); view->playLean(0.6); }, 0.6},
        {"strip-stretch", [&] { view->playStretch(); }, 1.4},
        {"strip-hop", [&] { view->playHop(); }, 0.8},
        {"strip-hum", [&] { view->playHum(); }, 1.8},
    };
    const int frames = 10;
    for (double dpr : kRatios)
        for (const Strip &s : strips) {
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(int(dpr)) + "x");
            prepare(dpr, 1.0);
            view->playLean(0);
            fakes.clock.advance(3);
            view->tree().step();
            const QSize w = buddy::windowSize(1.0);
            const QSizeF stripSize(w.width() * frames, w.height());
            QImage strip(QSize(w.width() * frames, w.height()) * dpr, QImage::Format_ARGB32_Premultiplied);
            strip.setDevicePixelRatio(dpr);
            QPainter p(&strip);
            paintDesk(p, stripSize);
            const QImage restFrame = painted(dpr, 1.0);
            s.start();
            // Each frame as the window paints it, and as the view draws it
            // for the window's shape; and what both are to show.
            std::vector<QImage> shots, grabbed, expected;
            for (int i = 0; i < frames; ++i) {
                shots.push_back(painted(dpr, 1.0));
                grabbed.push_back(frame(dpr, 1.0));
                expected.push_back(layersDrawnOneByOne(view->tree(), w, dpr));
                p.drawImage(QPointF(i * w.width(), 0), shots.back());
                fakes.clock.advance(s.duration / (frames - 1));
            }
            p.end();
            save(strip, QString::fromLatin1(s.name), dpr);

            Shape rest = shapeOf(restFrame, QRect());
            const QRect upper(rest.box.left(), rest.box.top(), rest.box.width(), rest.box.height() / 2);
            rest = shapeOf(restFrame, upper);
            ASSERT_GT(rest.area, 0);
            std::vector<Shape> shapes;
            for (const QImage &shot : shots)
                shapes.push_back(shapeOf(shot, upper));
            // Moves in device pixels: what a point moves, at this density.
            const auto px = [dpr](double points) { return int(std::lround(points * dpr)); };
            int sinkMost = 0, riseMost = 0, tallest = 0, shortest = 0, highest = 0, violetMost = 0;
            double leanMost = 0;
            bool hopWhole = true;
            for (int i = 0; i < frames; ++i) {
                SCOPED_TRACE("frame " + std::to_string(i));
                const Shape &f = shapes[size_t(i)];
                // Zub is there, whole, in every frame.
                EXPECT_GT(f.area, rest.area * 9 / 10);
                EXPECT_LT(f.area, rest.area * 11 / 10);
                // The window's frame, and the view's drawing of it, show Zub's
                // layers where they lie: clear wherever those leave the desk
                // bare, so the desk shows there untouched, and their drawing
                // wherever they cover it.
                const QImage &shot = shots[size_t(i)], &want = expected[size_t(i)];
                const std::pair<const char *, const QImage *> pictures[] = {{"painted", &shot},
                                                                            {"grabbed", &grabbed[size_t(i)]}};
                for (const auto &[which, picture] : pictures) {
                    int deskShown = 0, coveredWrong = 0, uncoveredWrong = 0, mostWrong = 0;
                    for (int y = 0; y < want.height(); ++y)
                        for (int x = 0; x < want.width(); ++x) {
                            const QRgb z = picture->pixel(x, y), drawn = want.pixel(x, y);
                            deskShown += qAlpha(z) == 0;
                            const int wrong = channelDifference(z, drawn);
                            if (qAlpha(drawn) == 0)
                                uncoveredWrong += wrong != 0;
                            else
                                coveredWrong += wrong > 2;
                            mostWrong = std::max(mostWrong, wrong);
                        }
                    EXPECT_GT(deskShown, want.width() * want.height() * 4 / 10) << which;
                    EXPECT_EQ(uncoveredWrong, 0) << which << ", pixels off by up to " << mostWrong;
                    EXPECT_EQ(coveredWrong, 0) << which << ", pixels off by up to " << mostWrong;
                }

                const int dTop = f.box.top() - rest.box.top(), dBottom = f.box.bottom() - rest.box.bottom();
                const int dHeight = f.box.height() - rest.box.height();
                sinkMost = std::max(sinkMost, dTop);
                riseMost = std::min(riseMost, dTop);
                tallest = std::max(tallest, dHeight);
                shortest = std::min(shortest, dHeight);
                if (dTop < highest && dBottom <= dTop + px(1) && dBottom >= dTop - px(1))
                    highest = dTop; // top and foot up together
                hopWhole = hopWhole && std::abs(dHeight) <= px(1);
                leanMost = std::max(leanMost, std::abs(f.upperX - rest.upperX));
                violetMost = std::max(violetMost, f.violet);
            }
            const Shape &first = shapes.front(), &last = shapes.back();
            EXPECT_EQ(first.box, rest.box) << "the animation starts from Zub at rest";
            const std::string which(s.name);
            if (which == "strip-press") {
                // The keycap's top sinks, then the pops jump above it, and Zub
                // leans toward the key's side (right for a pan of +0.6) and
                // stays leaning.
                EXPECT_GE(sinkMost, px(3));
                EXPECT_LE(riseMost, -px(3));
                EXPECT_GE(last.upperX - rest.upperX, px(3));
            } else if (which == "strip-stretch") {
                // Taller, then squatter, about its foot, upright.
                EXPECT_GE(tallest, px(6));
                EXPECT_LE(shortest, -px(2));
                for (const Shape &f : shapes) {
                    EXPECT_LE(std::abs(f.box.bottom() - rest.box.bottom()), px(1));
                    EXPECT_LT(std::abs(f.upperX - rest.upperX), px(0.5));
                }
            } else if (which == "strip-hop") {
                // The whole of Zub jumps: up 9 points at most, unstretched.
                EXPECT_LE(highest, -px(6));
                EXPECT_GE(highest, -px(10));
                EXPECT_TRUE(hopWhole);
            } else if (which == "strip-hum") {
                // A violet note beside Zub, and a wiggle.
                EXPECT_EQ(rest.violet, 0);
                EXPECT_EQ(first.violet, 0);
                EXPECT_GE(violetMost, px(4) * px(5));
                EXPECT_GE(leanMost, px(1));
                EXPECT_EQ(last.violet, 0) << "the note is gone at the end";
            }
            if (which != "strip-press") {
                EXPECT_EQ(last.box, rest.box) << "a fidget ends where it began";
            }
        }
}

// A new mood and a new hat cross-fade Zub's images into ones of other sizes:
// at every frame of the fade, what Zub covers before and after stays
// covered, so the desk never shows through its body.
TEST_F(ScreenshotTest, StripsOfFramesAcrossAMoodChangeAndAHatChange)
{
    model->setOwnedHats({Hat::crown});
    struct Strip {
        const char *name;
        std::function<void()> change;
    } strips[] = {
        {"strip-mood-change", [&] { model->setMood(Mood::fire); }},
        {"strip-hat-change", [&] { model->setHat(Hat::crown); }},
    };
    const int frames = 8;
    for (double dpr : kRatios)
        for (const Strip &s : strips) {
            SCOPED_TRACE(s.name);
            prepare(dpr, 1.0);
            // From the happy look with no hat, as it rests.
            model->setMood(Mood::happy);
            model->setHat(Hat::none);
            view->tree().begin(0, true);
            view->syncLayers();
            view->tree().commit();
            fakes.clock.advance(3);
            view->tree().step();
            const QImage before = frame(dpr, 1.0);
            const QSize w = buddy::windowSize(1.0);
            // The pops leave as the flame or the hat comes: two things that
            // cross each other, each fading on its own.
            QRect pops;
            for (const LayerImageDraw &d : layerImages(view->tree(), ZubLayerView::kDesignSize, QSizeF(w)))
                if (d.layer->name() == QLatin1String("pops"))
                    pops = QRectF(d.transform.mapRect(d.target).topLeft() * dpr, d.transform.mapRect(d.target).size() * dpr)
                               .toAlignedRect();
            ASSERT_FALSE(pops.isEmpty());
            QImage strip(QSize(w.width() * frames, w.height()) * dpr, QImage::Format_ARGB32_Premultiplied);
            strip.setDevicePixelRatio(dpr);
            QPainter p(&strip);
            paintDesk(p, QSizeF(w.width() * frames, w.height()));
            s.change();
            view->syncLayers();
            std::vector<QImage> shots;
            for (int i = 0; i < frames; ++i) {
                shots.push_back(frame(dpr, 1.0));
                p.drawImage(QPointF(i * w.width(), 0), shots.back());
                fakes.clock.advance(0.28 / (frames - 1));
            }
            p.end();
            save(strip, QString::fromLatin1(s.name), dpr);
            fakes.clock.advance(1);
            view->tree().step();
            const QImage after = frame(dpr, 1.0);
            ASSERT_NE(before, after);
            for (int i = 1; i + 1 < frames; ++i) {
                int shownThrough = 0;
                for (int y = 0; y < before.height(); ++y)
                    for (int x = 0; x < before.width(); ++x)
                        shownThrough += qAlpha(before.pixel(x, y)) == 255 && qAlpha(after.pixel(x, y)) == 255
                                        && !pops.contains(x, y) && qAlpha(shots[size_t(i)].pixel(x, y)) < 255;
                EXPECT_EQ(shownThrough, 0) << "frame " << i << " at " << dpr << "x";
            }
        }
}

// The Hat and Size pickers open beside the menu: only the selected item
// carries a mark, the others draw nothing in its place.
TEST_F(ScreenshotTest, HatAndSizeSubmenusOpen)
{
    model->setOwnedHats({Hat::crown, Hat::laurel});
    model->setHat(Hat::crown);
    model->setZubScale(1.3);
    ZubHost host(*model);
    struct Picker {
        int index;
        const char *name;
        QString selected;
    } pickers[] = {{1, "submenu-hat", hatDisplayName(Hat::crown)}, {2, "submenu-size", QStringLiteral("Large")}};
    for (const Picker &picker : pickers)
        for (double dpr : kRatios) {
            std::unique_ptr<QMenu> menu(host.buildMenu());
            menu->adjustSize();
            QMenu *sub = menu->actions().at(picker.index)->menu();
            ASSERT_TRUE(sub);
            sub->adjustSize();
            int marked = 0;
            for (QAction *a : sub->actions()) {
                if (a->isCheckable()) {
                    ++marked;
                    EXPECT_TRUE(a->isChecked());
                    EXPECT_EQ(a->text(), picker.selected);
                }
            }
            EXPECT_EQ(marked, 1) << picker.name;
            auto draw = [dpr](QMenu *m) {
                QImage image(m->size() * dpr, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(dpr);
                image.fill(Qt::transparent);
                m->render(&image);
                return image;
            };
            menu->setActiveAction(menu->actions().at(picker.index));
            const QImage main = draw(menu.get()), side = draw(sub);
            const int width = 60 + menu->width() + sub->width() + 240;
            QImage desk = onDesk(dpr, 1.0, QSize(std::max(width, 460), 420));
            QPainter p(&desk);
            p.drawImage(QPointF(20, 40), main);
            p.drawImage(QPointF(20 + menu->width(), 40 + menu->actionGeometry(menu->actions().at(picker.index)).y()),
                        side);
            p.end();
            save(desk, QString::fromLatin1(picker.name), dpr);

            // Unselected rows show nothing where the mark goes: their left edge equals the menu's background.
            const QRect first = sub->actionGeometry(sub->actions().first());
            if (!sub->actions().first()->isCheckable()) {
                // The mark's column, left of the title.
                const QImage row = side.copy(QRect(QPoint(first.x() + 4, first.y() + 2) * dpr,
                                                   QSize(18, first.height() - 4) * dpr));
                const QRgb bg = row.pixel(1, 1);
                int differing = 0;
                for (int y = 0; y < row.height(); ++y)
                    for (int x = 0; x < row.width(); ++x)
                        differing += row.pixel(x, y) != bg;
                EXPECT_EQ(differing, 0) << picker.name;
            }
        }
}
