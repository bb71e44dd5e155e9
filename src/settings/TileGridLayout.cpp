/*
 * Creates the shared tile grid and installs it as the layout of `owner`, which must not have a
 * layout yet.
 */
#include "settings/TileGridLayout.h"

#include <QGridLayout>

namespace dorvali {

QGridLayout *makeTileGridLayout(QWidget *owner, int padding)
{
    auto *grid = new QGridLayout(owner);
    grid->setContentsMargins(0, padding, 0, padding);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(8);
    for (int c = 0; c < tileGridColumns; ++c) {
        // Equal stretch shares spare width evenly between the columns.
        grid->setColumnStretch(c, 1);
        grid->setColumnMinimumWidth(c, 10);
    }
    return grid;
}

} // namespace dorvali
