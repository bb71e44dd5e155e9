#pragma once
#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QString>

namespace dorvali {

// The brand's rounded typeface: Quicksand (SIL Open Font License 1.1, from
// Debian's fonts-quicksand), embedded in the program so every desktop draws
// the same letters. Whatever the design draws in the rounded style takes its
// type from here: the "Dorvali" title, Zub's speech bubble, status pill,
// sleepy "z z Z", "!" and "?" badges, the cap's letter and the key glyphs;
// the settings, statistics and first-run windows use it for their titles too.
// Needs a QGuiApplication.

// The family name under which the embedded faces are registered.
QString roundedFontFamily();

// The face closest to `weight` (Quicksand has regular, medium and bold) at a
// size in pixels (1 point = 1 device-independent pixel).
QFont roundedFont(double pixelSize, QFont::Weight weight = QFont::Normal);

// A run of text as an outline at a fractional pixel size. The line box
// (advance width by ascent + descent) has its top-left corner at (0, 0), so
// the baseline lies at the ascent. Weights above bold, which the face does
// not have, are drawn by thickening bold's outline.
struct TextOutline {
    QPainterPath path;
    QRectF lineBox;
};
TextOutline roundedTextOutline(const QString &text, double pixelSize, QFont::Weight weight);

// The outline with its ink's bounding box centred on `centre`.
QPainterPath roundedTextCentred(const QString &text, double pixelSize, QFont::Weight weight,
                                const QPointF &centre);

} // namespace dorvali
