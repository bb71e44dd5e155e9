#pragma once
#include <QPointF>
#include <QSizeF>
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
};

} // namespace dorvali
