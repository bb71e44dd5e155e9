/*
 * Fills the grid from the model's keyboards and keeps selection and colours in step with it. A
 * click does not mark its tile: it calls selectKeyboard, and the selection moves when the model
 * reports a change and refresh runs. Each tile's object name holds its keyboard id, which both
 * tile and refresh search by.
 */
#include "settings/KeyboardGrid.h"
#include "core/model/AppModel.h"
#include "settings/SoundChoices.h"
#include "shell/BrandTheme.h"
#include "shell/KeyTile.h"
#include "shell/ShellActions.h"

#include "settings/TileGridLayout.h"

#include <QGridLayout>

namespace dorvali {

KeyboardGrid::KeyboardGrid(AppModel &model, QWidget *parent) : QWidget(parent), model_(model)
{
    QGridLayout *grid = makeTileGridLayout(this, 4);
    const QList<Keyboard> keyboards = model_.allKeyboards();
    for (int i = 0; i < keyboards.size(); ++i) {
        const Keyboard &k = keyboards.at(i);
        const bool custom = k.id == customKeyboardID();
        auto *tile = new KeyTile(k.name, brand::fromHex(k.topHex), brand::fromHex(k.sideHex),
                                 k.id == model_.keyboardID(),
                                 custom ? QStringLiteral("slider.horizontal.3") : QString(), this);
        tile->setObjectName(k.id);
        // The action keeps a copy of the id and looks the keyboard up at click time, because k
        // ends with this loop pass.
        const QString id = k.id;
        tile->setAction([this, id] { selectKeyboard(model_, model_.keyboard(id)); });
        // With six columns, index 7 lands in row 1, column 1.
        grid->addWidget(tile, i / columns, i % columns);
        tiles_.append(tile);
    }
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field f) {
        // customSound matters here because the colours of the custom tile come from that keyboard.
        if (f == AppModel::Field::keyboardID || f == AppModel::Field::customSound)
            refresh();
    });
}

KeyTile *KeyboardGrid::tile(const QString &id) const
{
    for (KeyTile *t : tiles_)
        if (t->objectName() == id)
            return t;
    return nullptr;
}

void KeyboardGrid::refresh()
{
    const QString current = model_.keyboardID();
    for (KeyTile *t : tiles_) {
        t->setSelected(t->objectName() == current);
        if (t->objectName() == customKeyboardID()) {
            const Keyboard mine = model_.keyboard(customKeyboardID());
            const QColor top = brand::fromHex(mine.topHex), side = brand::fromHex(mine.sideHex);
            if (t->topColor() != top || t->sideColor() != side)
                t->setColors(top, side);
        }
    }
}

} // namespace dorvali
