#pragma once
#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace dorvali {

// A short run of text as an outline, in the heaviest weight of the rounded
// sans-serif face we have, at a fractional pixel size. The line box (advance
// width by ascent + descent) has its top-left corner at (0, 0).
struct LetterOutline {
    QPainterPath path;
    QRectF lineBox;
};

LetterOutline letterOutline(const QString &text, double pixelSize);

} // namespace dorvali
