#pragma once
#include "mascot/hats/HatPiece.h"

#include <QPainterPath>

class QPainter;
class QBrush;

namespace dorvali {

// The outline of a piece in its own unturned frame (hat coordinates), with its
// clip applied. For strokes this is the line that is stroked.
QPainterPath pieceShapePath(const HatPiece &piece);
// The transform that turns a piece about its pivot.
QTransform pieceTurn(const HatPiece &piece);
// The outline as it lands in hat coordinates (turned).
QPainterPath pieceOutline(const HatPiece &piece);
// The area the piece covers in hat coordinates, strokes included.
QRectF pieceBounds(const HatPiece &piece);

// A brush for a paint spread over `box` (the piece's own box).
QBrush hatBrush(const HatPaint &paint, const QRectF &box);

// Draws one piece (fill, then stroke) in hat coordinates.
void drawHatPiece(QPainter &p, const HatPiece &piece);
// Draws every piece back to front, each shadow behind its group. The painter
// is in hat coordinates (origin at the reference point).
void drawHatPieces(QPainter &p, const HatDrawing &drawing);

// The area a drawing covers in its own coordinates before its final turn,
// shadows included.
QRectF drawingBounds(const HatDrawing &drawing);

// Draws a whole hat whose reference point (after its offset) is `origin` in
// the painter's coordinates, with its own turn. When the painter is neither
// turned nor sheared, the finished picture is kept per hat, size, scale and
// sub-pixel position and later draws copy it, pixel for pixel.
void paintHatDrawing(QPainter &p, const HatDrawing &drawing, const QPointF &origin);

// Empties the kept pictures and shadows.
void clearHatPictureCache();

} // namespace dorvali
