#pragma once
#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <functional>
#include <vector>

class QPainter;
class QRegion;

namespace dorvali {

class Layer;
class LayerTree;

// One image of a layer as it is drawn now: into `target` (the layer's
// points, y down) through `transform` (onto the view) at `opacity`.
struct LayerImageDraw {
    const Layer *layer = nullptr;
    const QImage *image = nullptr;
    QRectF target;
    QTransform transform;
    double opacity = 1;
    // A cross-fade drawn as one image: `image` is the layer's previous
    // contents dissolved into its contents by `fade` (0 … 1), and looks like
    // both outside the layer's fadeChange() when that is known.
    bool crossFade = false;
    double fade = 1;
};

// A layer's cross-fade as one image and where it is drawn (the layer's
// points, y down).
struct LayerCrossFade {
    const QImage *image = nullptr;
    QRectF target;
};

// A layer's cross-fade at `fade`: its previous contents dissolved into its
// contents pixel by pixel, so that what both images cover stays covered all
// the way. Where the two differ only within a known part (a blink), its
// contents with that part dissolved; else both images laid over the union
// of their rectangles, at the finer of their densities, and dissolved
// there. Made once per fade value.
LayerCrossFade crossFade(const Layer &l, double fade);

// Visits every image of a layer tree in painting order, as paintLayerTree
// draws it. `base` is the transform already applied to the view and
// `opacity` the opacity the view is drawn at. Without `withPixels` a
// cross-fade's image is left null and its blend is not made: for readers
// that need only where images go and which they are.
void forEachLayerImage(const LayerTree &tree, const QSizeF &designSize, const QSizeF &viewSize,
                       const QTransform &base, double opacity,
                       const std::function<void(const LayerImageDraw &)> &visit, bool withPixels = true);

// Every image of the tree as it is drawn now, in painting order, with no
// base transform; paintLayerImages() draws such a list through the
// painter's transform and opacity, as often as needed (one band of rows at
// a time) without reading the tree again. The images belong to the tree's
// layers: a list is painted before the tree changes.
std::vector<LayerImageDraw> layerImages(const LayerTree &tree, const QSizeF &designSize, const QSizeF &viewSize);
void paintLayerImages(QPainter &p, const std::vector<LayerImageDraw> &draws);

// Images drawn turned, kept from frame to frame. While Zub leans, every
// image of his body is drawn turned, and sampling a turned image costs
// several times copying one; a hop or a blink moves or changes only part of
// him. Painting with this cache puts a turned image's origin on a whole
// device pixel, as the toolkit does for an image that is only moved (its
// turn and scale are sampled, its place is not), so an image drawn at the
// same turn and scale as in an earlier frame is turned once and copied from
// then on, to the same pixels turning it gives. Images drawn once only (a
// stretch changes the scale every frame) are drawn as they are. A view
// paints every frame of its own with its cache, or with a new one for a
// one-off picture of itself, so that all its pictures agree.
class TurnedImages {
public:
    // Starts a frame: what the frames before it drew is kept for a while.
    void nextFrame();
    int turnedCount() const { return turns_; }

private:
    friend struct TurnedImageDrawing;
    struct Entry {
        qint64 image = 0;
        QRectF target;
        QTransform linear; // the drawing's turn and scale, on device pixels
        quint64 firstFrame = 0, lastFrame = 0;
        QImage turned;     // empty until drawn a second time
        QPoint offset;     // of `turned` from the drawing's origin, in device pixels
    };
    std::vector<Entry> entries_;
    quint64 frame_ = 0;
    int turns_ = 0;
};

// The same over `region` only, in bands of rows: a blend over more rows than
// kBandRows device pixels is handed to the toolkit's painting threads, waking
// them all for every frame. `turned`, if given, keeps the turned images
// between frames.
void paintLayerImagesInBands(QPainter &p, const QRegion &region, const std::vector<LayerImageDraw> &draws,
                             double devicePixelRatio, TurnedImages *turned = nullptr);
constexpr int kBandRows = 64;

// Draws a layer tree as it is on screen now. The painter is in the toolkit's
// y-down coordinates with (0, 0) at the top left of a view of `viewSize`
// pixels; the tree is in a y-up design space of `designSize` points scaled
// uniformly onto the view. This is the one place where y is turned over.
void paintLayerTree(QPainter &p, const LayerTree &tree, const QSizeF &designSize, const QSizeF &viewSize);
// The transform from design space (y up) to view space (y down).
QTransform designToView(const QSizeF &designSize, const QSizeF &viewSize);

} // namespace dorvali
