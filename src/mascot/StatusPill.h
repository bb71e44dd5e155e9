#pragma once
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

class QPainter;

namespace dorvali {

// The dark capsule under the buddy that shows the focus label (with a
// stopwatch) or the typing speed ("42 wpm"). It is 20 pt high; its width
// follows the content. Visible when there is a label or wpm > 0.
struct StatusPill {
    int wpm = 0;
    std::optional<QString> text;

    static constexpr double kHeight = 20;
    static constexpr double kGap = 6; // between the character and the pill

    bool visible() const { return text.has_value() || wpm > 0; }
    QString label() const;
    double width() const;
    // Draws the pill in `rect` (its laid-out place) at `opacity`, scaled about
    // its centre by `scale`.
    void paint(QPainter &p, const QRectF &rect, double opacity, double scale) const;
};

} // namespace dorvali
