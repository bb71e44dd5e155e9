#pragma once
#include "platform/StoredState.h"
#include "mascot/buddy/BuddyGeometry.h"

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QRegion>
#include <QTransform>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace dorvali {

class AppModel;
class BuddyWindowSystem;
class Clock;
class Random;
class ZubHost;
class ZubLayerView;

// What the buddy window reads of the desktop, in global coordinates (origin
// at the bottom left of the primary screen, y up).
struct BuddyDesktop {
    std::function<QList<buddy::ScreenArea>()> screens; // the main screen first
    std::function<QPointF()> pointer;
    std::function<QRectF()> primary; // the primary screen in the toolkit's coordinates
};
// The desktop as the toolkit sees it.
BuddyDesktop toolkitDesktop();

// Owns the floating buddy window: a frameless, translucent tool window that
// stays on top, never takes focus, shows on every desktop and takes the
// pointer only over Zub. It keeps the window's frame in global coordinates
// (y up), stores it under "ZubWindow", resizes the window for `zubScale`, and
// publishes the body rectangle as the model's `zubFrame`. Made once, on
// first use; the window is built on the first showPanel.
class ZubWindowController : public QObject {
    Q_OBJECT
public:
    ZubWindowController(AppModel &model, BuddyWindowSystem &system, const Clock &clock, Random &random,
                        BuddyDesktop desktop = toolkitDesktop(), QObject *parent = nullptr);
    ~ZubWindowController() override;

    static inline const QString &kFrameKey = storedKey::zubWindow;

    bool hasPanel() const { return panel_ != nullptr; }
    void showPanel();
    void orderOut();
    // `skip`: leave the window alone when it already has the size.
    void applyScale(double scale, bool save, bool skip);
    void publishZubFrame();
    void saveFrameAndPublish();
    void handleDrag();
    void endDrag();
    // Sharing type has no effect here; without the 0x100 bit the window
    // hides while the active window is full screen.
    void setPanelOptions(int sharingType, unsigned collectionBehavior);

    // The window's frame in global coordinates (y up): x and y are its
    // bottom-left corner, so QRectF's topLeft() is that corner here.
    QRectF frame() const { return frame_; }
    QWidget *panel() const { return panel_; }
    ZubLayerView *zubView() const { return zubView_; }
    ZubHost *host() const { return host_; }
    bool shaped() const { return shaped_; }
    // How often the window's shape was computed from the drawing (tests, benchmarks).
    int shapeUpdates() const { return shapeUpdates_; }
    bool hiddenOverFullScreen();

private:
    QWidget *makePanel();
    // Follows a compositing manager that starts or stops while the window
    // exists: translucent with one, cut to Zub's outline without.
    void setCompositing(bool on);
    void setFrame(const QRectF &frame);
    void applyVisibility();
    void updateInputRegion();
    void updateShape();
    std::optional<QRectF> storedFrame() const;

    AppModel &model_;
    BuddyWindowSystem &system_;
    const Clock &clock_;
    Random &random_;
    BuddyDesktop desktop_;
    QWidget *panel_ = nullptr;
    ZubLayerView *zubView_ = nullptr;
    ZubHost *host_ = nullptr;
    QRectF frame_{0, 0, buddy::kDesignWidth, buddy::kDesignHeight};
    std::optional<std::pair<QPointF, QPointF>> dragStart_; // pointer and origin
    bool ordered_ = false;      // shown by showPanel, not ordered out since
    bool hideOverFullScreen_ = false;
    bool shaped_ = false;
    WId presenterWindow_ = 0; // the native window the view presents frames to
    QRegion mask_;
    std::optional<double> maskAt_; // when the shape was last computed (monotonic)
    // What the last shape was computed from: the images' outlines and where they lie.
    struct OutlineDraw {
        const void *layer;
        qint64 outline;
        QRectF target;
        QTransform transform;
        double opacity;
        bool operator==(const OutlineDraw &) const = default;
    };
    std::vector<OutlineDraw> outlines() const;
    std::vector<OutlineDraw> maskOutlines_;
    int shapeUpdates_ = 0;
};

} // namespace dorvali
