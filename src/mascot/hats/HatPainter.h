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

} // namespace dorvali
