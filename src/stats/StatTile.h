#pragma once
#include "stats/StatsText.h"

#include <QWidget>

class QPainter;

namespace dorvali {

// One personal-best tile: symbol, big figure with its unit, caption, on a
// faint wash of the tile's colour.
void paintStatTile(QPainter &p, const StatTileValue &tile, const QRectF &rect);
qreal statTileHeight();

class StatTile : public QWidget {
    Q_OBJECT
public:
    explicit StatTile(QWidget *parent = nullptr);
    void setTile(const StatTileValue &tile);
    const StatTileValue &tile() const { return tile_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    StatTileValue tile_;
};

} // namespace dorvali
