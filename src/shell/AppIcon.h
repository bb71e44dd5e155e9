#pragma once
#include <QIcon>
#include <QImage>

class QPainter;
class QRectF;

namespace dorvali {

// Dorvali's application icon: Zub, the keycap buddy, smiling on a rounded
// square in the brand's soft violet-to-pink. The same drawing makes the
// installed theme icons, the windows' icon and the About page's picture.
void paintAppIcon(QPainter &p, const QRectF &box);
QImage appIconImage(int side, qreal devicePixelRatio = 1.0);
// The icon theme's "dorvali" when installed, else the drawing at the usual sizes.
QIcon appIcon();

} // namespace dorvali
