#pragma once
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>
#include <array>
#include <cstdint>
#include <optional>

class QPainter;

namespace dorvali {

// The three little capsules that spring up from the head on every key press.
// `stretch` is each capsule's present vertical scale (1 at rest); the widget
// animates it on every change of the key-press counter.
struct Pops {
    double size = 0; // S
    std::optional<uint32_t> tint;
    std::array<double, 3> stretch{1, 1, 1};

    static constexpr uint32_t kDefaultColour = 0x2B2233;
    // Peak stretch of capsule `index` on a key press.
    static double peakStretch(int index) { return 1.25 + 0.08 * index; }

    QSizeF frameSize() const;
    // Draws the row with its frame centred on `centre`.
    void paint(QPainter &p, const QPointF &centre) const;

    // One capsule alone, upright and unstretched, its foot at the origin:
    // it fills capsuleBounds(), outline included.
    void paintCapsule(QPainter &p) const;
    QRectF capsuleBounds() const;
    // Where capsule `index` of the row centred on `centre` stands: maps the
    // lone capsule's coordinates onto the row's, before its stretch (a
    // vertical scale about the foot) is applied.
    QTransform capsulePlacement(int index, const QPointF &centre) const;
};

} // namespace dorvali
