#pragma once
#include "core/Hat.h"
#include "core/ZubPalette.h"
#include "settings/TileGridLayout.h"
#include "settings/Wardrobe.h"
#include <QAbstractButton>
#include <QImage>
#include <QList>
#include <QWidget>

namespace dorvali {

class AppModel;

// One wardrobe cell: Zub wearing the hat over its name, or, while the hat is
// locked, a grey faded Zub under a lock over how to get it. Locked cells are
// disabled.
class WardrobeCellButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit WardrobeCellButton(Hat hat, QWidget *parent = nullptr);
    Hat hat() const { return cell_.hat; }
    const WardrobeCell &cell() const { return cell_; }
    // Shows a cell state in a palette; the drawing is made again only when
    // the hat's look changes (availability, palette or pixel ratio).
    void display(const WardrobeCell &cell, const ZubPalette &palette);
    // The figure as drawn (for tests and benchmarks).
    QImage figure() const;
    // The caption as drawn: its font after shrinking to fit (down to 75 %).
    QFont captionFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr double figureSize = 34;
    static constexpr int frameWidth = 56, frameHeight = 50;

protected:
    void paintEvent(QPaintEvent *) override;
    void nextCheckState() override {}
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    const QImage &drawing(double dpr) const;

    WardrobeCell cell_;
    ZubPalette palette_ = ZubPalette::cream();
    mutable QImage drawing_;
    mutable bool drawingValid_ = false;
};

// The grid of one wardrobe section: six cells to a row. A click on an
// available hat makes it Zub's hat.
class WardrobeGrid : public QWidget {
    Q_OBJECT
public:
    WardrobeGrid(AppModel &model, HatGroup group, const ZubSettingsStrings &text,
                 QWidget *parent = nullptr);
    HatGroup group() const { return group_; }
    const QList<WardrobeCellButton *> &cells() const { return cells_; }
    WardrobeCellButton *cell(Hat hat) const;
    // The section as the model stands now (count, footer, cells).
    WardrobeSection section() const;
    // Re-reads availability, selection and palette from the model.
    void refresh();

    static constexpr int columns = tileGridColumns;

signals:
    // The section's count or footer may have changed.
    void sectionChanged();

private:
    AppModel &model_;
    HatGroup group_;
    const ZubSettingsStrings &text_;
    QList<WardrobeCellButton *> cells_;
    int level_ = 1;
};

} // namespace dorvali
