#pragma once

class QGridLayout;
class QWidget;

namespace dorvali {

// The grid the keyboard tiles and the wardrobe cells sit in: six flexible
// columns (at least 10 pt each), 6 pt between columns, 8 pt between rows,
// `padding` above and below.
inline constexpr int tileGridColumns = 6;
QGridLayout *makeTileGridLayout(QWidget *owner, int padding);

} // namespace dorvali
