#pragma once
#include "settings/TileGridLayout.h"
#include <QList>
#include <QWidget>

namespace dorvali {

class AppModel;
class KeyTile;

// The Sounds tab's keyboard grid: one keycap tile per keyboard (the ten
// built-ins, then "Mine"), six to a row. A click chooses the keyboard and
// plays it once. Follows the model: the selection and the "Mine" colours.
class KeyboardGrid : public QWidget {
    Q_OBJECT
public:
    explicit KeyboardGrid(AppModel &model, QWidget *parent = nullptr);
    const QList<KeyTile *> &tiles() const { return tiles_; }
    // The tile of a keyboard id, or null.
    KeyTile *tile(const QString &id) const;
    // Re-reads the selection and the tiles' colours from the model.
    void refresh();

    static constexpr int columns = tileGridColumns;

private:
    AppModel &model_;
    QList<KeyTile *> tiles_;
};

} // namespace dorvali
