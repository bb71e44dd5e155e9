#pragma once
#include <QSizeF>

namespace dorvali {

class HatBuilder;

// Two identical lenses side by side with a gap between their boxes, and a
// bridge over the middle of the row that overlaps each lens by 0.02 S.
// Lens sizes and the gap are in points.
struct GlassesFrame {
    double lensWidth = 0;
    double lensHeight = 0;
    double gap = 0;

    // The hat box: the row of the two lenses.
    QSizeF box() const { return QSizeF(2 * lensWidth + gap, lensHeight); }
    // Lens centres from the box centre.
    double rightLensX() const { return (lensWidth + gap) / 2; }
    double leftLensX() const { return -rightLensX(); }

    // Adds the bridge capsule (gap + 0.04 S wide, 0.022 S high) at the centre.
    void addBridge(HatBuilder &b) const;
};

} // namespace dorvali
