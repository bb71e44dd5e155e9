#include "mascot/buddy/ZubWindowController.h"

#include "core/model/AppModel.h"
#include "mascot/buddy/ZubHost.h"
#include "mascot/buddy/ZubLayerView.h"
#include "mascot/layers/LayerPainter.h"
#include "mascot/layers/LayerTree.h"
#include "platform/BuddyWindowSystem.h"
#include "platform/Clock.h"
#include "platform/FrontAppSource.h"
#include "platform/LogCategories.h"
#include "platform/LogSink.h"
#include "platform/PreferencesStore.h"
#include "platform/ScreenCoordinates.h"

#include <QBitmap>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace dorvali {

namespace {

QString frameText(const QRectF &f)
{
    return QStringLiteral("%1 %2 %3 %4").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height());
}

std::optional<QRectF> parseFrame(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    double v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toDouble(&ok);
        if (!ok || !std::isfinite(v[i]))
            return std::nullopt;
    }
    return QRectF(v[0], v[1], v[2], v[3]);
}

// The window itself: paints nothing of its own, lays its two layers over each other.
class BuddyPanel : public QWidget {
public:
    BuddyPanel()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                               | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_X11DoNotAcceptFocus);
        // The window is never active, and the toolkit shows tooltips only in the active window otherwise.
        setAttribute(Qt::WA_AlwaysShowToolTips);
        setWindowTitle(QStringLiteral("Zub"));
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        for (QObject *child : children())
            if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow())
                w->setGeometry(rect());
    }
};

} // namespace

BuddyDesktop toolkitDesktop()
{
    BuddyDesktop d;
    d.primary = [] {
        const QScreen *s = QGuiApplication::primaryScreen();
        return s ? QRectF(s->geometry()) : QRectF();
    };
    d.screens = [primary = d.primary] {
        QList<buddy::ScreenArea> out;
        const QRectF p = primary();
        QList<QScreen *> screens = QGuiApplication::screens();
        if (QScreen *main = QGuiApplication::primaryScreen()) {
            screens.removeAll(main);
            screens.prepend(main);
        }
        for (const QScreen *s : screens)
            out.append({rectToGlobalYUp(s->geometry(), p), rectToGlobalYUp(s->availableGeometry(), p)});
        return out;
    };
    d.pointer = [primary = d.primary] { return toGlobalYUp(QPointF(QCursor::pos()), primary()); };
    return d;
}

ZubWindowController::ZubWindowController(AppModel &model, BuddyWindowSystem &system, const Clock &clock,
                                         Random &random, BuddyDesktop desktop, QObject *parent)
    : QObject(parent), model_(model), system_(system), clock_(clock), random_(random),
      desktop_(std::move(desktop))
{
    hideOverFullScreen_ = model_.hideOverFullScreen();
    QPointer<ZubWindowController> self(this);
    if (FrontAppSource *apps = model_.services().frontApps) {
        apps->onFullScreenChanged = [self](bool) {
            if (self)
                self->applyVisibility();
        };
    }
    system_.onCompositingChanged = [self](bool on) {
        if (self)
            self->setCompositing(on);
    };
}

ZubWindowController::~ZubWindowController()
{
    if (FrontAppSource *apps = model_.services().frontApps)
        apps->onFullScreenChanged = nullptr;
    system_.onCompositingChanged = nullptr;
    delete panel_;
}

QWidget *ZubWindowController::makePanel()
{
    panel_ = new BuddyPanel;
    zubView_ = new ZubLayerView(model_, clock_, random_, panel_);
    host_ = new ZubHost(model_, panel_);
    QPointer<ZubWindowController> self(this);
    host_->onDrag = [self] {
        if (self)
            self->handleDrag();
    };
    host_->onDragEnd = [self] {
        if (self)
            self->endDrag();
    };
    host_->onPinchEnd = [self] {
        if (self)
            self->saveFrameAndPublish();
    };

    frame_ = QRectF(0, 0, buddy::kDesignWidth, buddy::kDesignHeight);
    const QList<buddy::ScreenArea> screens = desktop_.screens ? desktop_.screens() : QList<buddy::ScreenArea>();
    std::optional<QRectF> restored;
    if (const std::optional<QRectF> saved = storedFrame())
        restored = buddy::restorableFrame(*saved, screens, QSizeF(buddy::windowSize(model_.zubScale())));
    if (restored)
        frame_ = *restored;
    else if (!screens.isEmpty())
        frame_.moveTopLeft(buddy::defaultOrigin(screens.first().visible));
    qCDebug(lcBuddy) << "placed at" << frame_ << (restored ? "(stored frame)" : "(default place)")
                     << "on" << screens.size() << "screens";
    setFrame(frame_);
    applyScale(model_.zubScale(), false, true);
    hideOverFullScreen_ = model_.hideOverFullScreen();

    if (!system_.compositing())
        setCompositing(false);
    updateInputRegion();
    return panel_;
}

void ZubWindowController::setCompositing(bool on)
{
    if (!panel_ || on != shaped_)
        return;
    shaped_ = !on;
    maskOutlines_.clear();
    maskAt_.reset();
    if (shaped_) {
        // Without a compositor translucency turns black: cut the window to Zub's outline.
        qCDebug(lcBuddy) << "no compositing manager: shaped window";
        if (LogSink *log = model_.services().log)
            log->log(QStringLiteral("Dorvali: no compositing manager, Zub uses a shaped window"));
        zubView_->onFrame = [this] { updateShape(); };
        updateShape();
    } else {
        // Translucent again, with Zub's soft edges and shadow: the whole window
        // shows, and what the shape hid is painted afresh.
        qCDebug(lcBuddy) << "compositing manager: translucent window";
        zubView_->onFrame = nullptr;
        mask_ = QRegion();
        panel_->clearMask();
        zubView_->update();
    }
}

std::optional<QRectF> ZubWindowController::storedFrame() const
{
    const PreferencesStore *store = model_.services().preferences;
    if (!store)
        return std::nullopt;
    const std::optional<QString> text = store->stringValue(kFrameKey);
    return text ? parseFrame(*text) : std::nullopt;
}

void ZubWindowController::setFrame(const QRectF &frame)
{
    const bool resized = frame.size() != frame_.size();
    frame_ = frame;
    if (!panel_)
        return;
    const QRectF desktop = rectFromGlobalYUp(frame_, desktop_.primary ? desktop_.primary() : QRectF());
    panel_->setGeometry(QRect(int(std::lround(desktop.x())), int(std::lround(desktop.y())),
                              int(std::lround(desktop.width())), int(std::lround(desktop.height()))));
    if (resized)
        updateInputRegion();
}

void ZubWindowController::updateInputRegion()
{
    if (!panel_ || !host_)
        return;
    host_->setGeometry(panel_->rect());
    zubView_->setGeometry(panel_->rect());
    const double dpr = panel_->devicePixelRatioF();
    const QRect hit = host_->hitRect();
    system_.setInputRegion(panel_->winId(), QRectF(hit.x() * dpr, hit.y() * dpr, hit.width() * dpr,
                                                   hit.height() * dpr).toAlignedRect());
}

std::vector<ZubWindowController::OutlineDraw> ZubWindowController::outlines() const
{
    std::vector<OutlineDraw> out;
    for (const LayerImageDraw &d : layerImages(zubView_->tree(), ZubLayerView::kDesignSize, QSizeF(panel_->size()))) {
        const bool current = d.image == &d.layer->contents() || d.crossFade;
        const OutlineDraw o{d.layer, current ? d.layer->outline() : d.layer->previousOutline(), d.target,
                            d.transform, d.opacity};
        if (d.crossFade && d.layer->previousOutline() != d.layer->outline()) {
            // Both outlines, each as strong as its image in the dissolve.
            out.push_back({d.layer, d.layer->previousOutline(), d.target, d.transform, d.opacity * (1 - d.fade)});
            out.push_back({d.layer, d.layer->outline(), d.target, d.transform, d.opacity * d.fade});
            continue;
        }
        // A cross-fade between two images of one outline (a blink) keeps the outline.
        if (!out.empty() && out.back().layer == o.layer && out.back().outline == o.outline
            && out.back().target == o.target && out.back().transform == o.transform) {
            out.back().opacity += o.opacity;
            continue;
        }
        out.push_back(o);
    }
    for (OutlineDraw &o : out)
        o.opacity = std::round(o.opacity * 1000) / 1000;
    return out;
}

void ZubWindowController::updateShape()
{
    if (!shaped_ || !panel_)
        return;
    // Follows the drawing at most ten times a second while it moves, and once when it rests.
    const double now = clock_.monotonic();
    if (zubView_->tree().isAnimating() && maskAt_ && now - *maskAt_ < 0.1)
        return;
    // Only a change of outline changes the shape: a blink or a new gaze does not.
    std::vector<OutlineDraw> outline = outlines();
    if (outline == maskOutlines_)
        return;
    maskOutlines_ = std::move(outline);
    maskAt_ = now;
    ++shapeUpdates_;
    const QImage frame = zubView_->grabFrame(panel_->size(), 1.0);
    const QRegion region(QBitmap::fromImage(frame.createAlphaMask()));
    if (region == mask_)
        return;
    mask_ = region;
    panel_->setMask(region.isEmpty() ? QRegion(0, 0, 1, 1) : region);
}

void ZubWindowController::showPanel()
{
    if (!panel_)
        makePanel();
    ordered_ = true;
    applyVisibility();
    // Already on screen: still to the front, above what opened since.
    if (panel_->isVisible())
        panel_->raise();
    publishZubFrame();
}

void ZubWindowController::orderOut()
{
    ordered_ = false;
    if (panel_)
        panel_->hide();
}

bool ZubWindowController::hiddenOverFullScreen()
{
    FrontAppSource *apps = model_.services().frontApps;
    return hideOverFullScreen_ && apps && apps->isFullScreen();
}

void ZubWindowController::applyVisibility()
{
    if (!panel_)
        return;
    const bool visible = ordered_ && !hiddenOverFullScreen();
    if (visible != panel_->isVisible())
        qCDebug(lcBuddy) << (visible ? "shown" : "hidden") << "ordered" << ordered_
                         << "over full screen" << (ordered_ && !visible);
    if (visible && !panel_->isVisible()) {
        // A window manager forgets a hidden window's state: set it again before each show.
        const WId window = panel_->winId();
        system_.prepareWindow(window);
        if (window != presenterWindow_) {
            presenterWindow_ = window;
            zubView_->setPresenter(system_.framePresenter(window));
        }
        panel_->show();
        panel_->raise();
        if (shaped_)
            updateShape();
    } else if (!visible && panel_->isVisible()) {
        panel_->hide();
    }
}

void ZubWindowController::applyScale(double scale, bool save, bool skip)
{
    if (!panel_)
        return;
    const double s = buddy::effectiveScale(scale);
    const QSize size = buddy::windowSize(s);
    if (!(skip && frame_.size() == QSizeF(size)))
        setFrame(buddy::resizedFrame(frame_, QSizeF(size)));
    updateInputRegion();
    // Enlarged windows get sharper images; shrunk ones keep the plain scale.
    const double boost = std::max(s, 1.0);
    if (boost != zubView_->renderBoost()) {
        zubView_->setRenderBoost(boost);
        zubView_->resetRenderCache();
        zubView_->syncLayers();
    }
    if (save)
        saveFrameAndPublish();
    else
        publishZubFrame();
}

void ZubWindowController::publishZubFrame()
{
    model_.setZubFrame(panel_ ? std::optional<QRectF>(buddy::bodyFrame(frame_)) : std::nullopt);
}

void ZubWindowController::saveFrameAndPublish()
{
    if (panel_) {
        if (PreferencesStore *store = model_.services().preferences)
            store->setString(kFrameKey, frameText(frame_));
    }
    publishZubFrame();
}

void ZubWindowController::handleDrag()
{
    if (!panel_ || !desktop_.pointer)
        return;
    const QPointF mouse = desktop_.pointer();
    if (!dragStart_)
        dragStart_ = std::make_pair(mouse, frame_.topLeft());
    const QPointF proposed = dragStart_->second + (mouse - dragStart_->first);
    const QList<buddy::ScreenArea> screens = desktop_.screens ? desktop_.screens() : QList<buddy::ScreenArea>();
    const std::optional<buddy::ScreenArea> screen = buddy::screenFor(mouse, screens);
    QRectF next = frame_;
    next.moveTopLeft(screen ? buddy::clampedDragOrigin(proposed, screen->visible, frame_.size()) : proposed);
    setFrame(next);
}

void ZubWindowController::endDrag()
{
    dragStart_.reset();
    saveFrameAndPublish();
}

void ZubWindowController::setPanelOptions(int, unsigned collectionBehavior)
{
    // Windows cannot be hidden from screen capture on X11: the sharing type has no effect.
    hideOverFullScreen_ = !(collectionBehavior & 0x100);
    applyVisibility();
}

} // namespace dorvali
