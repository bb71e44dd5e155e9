/*
 * Draws the wardrobe cells and keeps one group's grid in step with the model. A click asks the
 * model to set the hat; the model's change signal leads to refresh(), which recomputes the section
 * and passes each cell its new state. Cells never change their own selection. Each keeps its
 * rendered figure until its look changes, so most refreshes cost only a repaint. The grid then
 * signals that its count or footer may differ.
 */
#include "settings/WardrobeGrid.h"
#include "core/Levels.h"
#include "core/model/AppModel.h"
#include "mascot/Symbols.h"
#include "mascot/ZubView.h"
#include "shell/BrandTheme.h"
#include "shell/TextStyle.h"

#include "settings/TileGridLayout.h"

#include <QGridLayout>
#include <QPainter>

namespace dorvali {

namespace {

constexpr int kPad = 4;
constexpr int kGap = 2;

// The image in grey, alpha kept.
QImage desaturated(const QImage &image)
{
    // The loops below read each pixel as a 32-bit QRgb, so the format has to be fixed first.
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            // The weights add up to 10000, so white stays 255 and pure red gives 255 * 2126 /
            // 10000 = 54. No channel exceeds alpha in premultiplied form, so the grey doesn't
            // either.
            const QRgb c = line[x];
            // Rec. 709 luma on premultiplied values stays premultiplied.
            const int g = (qRed(c) * 2126 + qGreen(c) * 7152 + qBlue(c) * 722) / 10000;
            line[x] = qRgba(g, g, g, qAlpha(c));
        }
    }
    return out;
}

QFont baseCaptionFont() { return styleFont(TextStyle::Caption2); }

} // namespace

// ---- cell ----

WardrobeCellButton::WardrobeCellButton(Hat hat, QWidget *parent) : QAbstractButton(parent)
{
    cell_.hat = hat;
    setObjectName(hatRawValue(hat));
    // Checkable only to expose the selected state. nextCheckState() does nothing, so a click
    // doesn't toggle it; display() sets it from the model.
    setCheckable(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void WardrobeCellButton::display(const WardrobeCell &cell, const ZubPalette &palette)
{
    // Compared with the old state, so this must run before cell_ and palette_ are overwritten. The
    // hat isn't compared: a cell has to be given the same hat throughout its life, or it would
    // keep showing the old drawing.
    if (cell.available != cell_.available || !(palette == palette_))
        drawingValid_ = false;
    cell_ = cell;
    palette_ = palette;
    setChecked(cell.selected);
    setEnabled(cell.available);
    setToolTip(cell.toolTip);
    setAccessibleName(cell.accessibleName);
    update();
}

// Returns the cached image by reference; a later call with another pixel ratio, or after the look
// changes, replaces its contents.
const QImage &WardrobeCellButton::drawing(double dpr) const
{
    // The ratio is checked too, so moving to a screen with another scale renders a sharp figure
    // again.
    if (drawingValid_ && drawing_.devicePixelRatio() == dpr)
        return drawing_;
    ZubView v(Mood::happy, 0, 0, figureSize);
    v.hat = cell_.hat;
    v.palette = palette_;
    v.glow = false;
    v.showsPill = false;
    v.blinkOverride = std::nullopt;
    QImage img = v.render(dpr);
    if (!cell_.available)
        img = desaturated(img);
    // The ratio is stored on the image itself: the cache check above reads it, and paintEvent()
    // needs it to get the size in widget units.
    img.setDevicePixelRatio(dpr);
    drawing_ = img;
    drawingValid_ = true;
    return drawing_;
}

QImage WardrobeCellButton::figure() const { return drawing(devicePixelRatioF()); }

QFont WardrobeCellButton::captionFont() const
{
    QFont f = baseCaptionFont();
    const qreal room = width() - 2 * kPad;
    const qreal natural = QFontMetricsF(f).horizontalAdvance(cell_.caption);
    if (natural > room && natural > 0 && room > 0) {
        // With 56 of room and a natural width of 70 the scale is 0.8. A width of 112 would need
        // 0.5 but stops at 0.75, and paintEvent() then shortens the text with an ellipsis.
        const qreal scale = std::max(0.75, room / natural);
        f.setPointSizeF(-1);
        // Relies on the base font being sized in pixels, since pixelSize() is -1 for a font sized
        // in points. The cast rounds down, so the text doesn't grow past the computed size.
        f.setPixelSize(std::max(1, int(baseCaptionFont().pixelSize() * scale)));
    }
    return f;
}

QSize WardrobeCellButton::sizeHint() const
{
    const int text = QFontMetrics(baseCaptionFont()).height();
    // The width is 56 + 8 = 64; the height is 60 plus one line of the unshrunk caption font, so
    // all cells are equally tall.
    return {frameWidth + 2 * kPad, kPad + frameHeight + kGap + text + kPad};
}

// The small minimum width lets six cells share a narrow page; the height isn't allowed to shrink.
QSize WardrobeCellButton::minimumSizeHint() const { return {10, sizeHint().height()}; }

void WardrobeCellButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds(rect());
    const QPainterPath shape = brand::roundedRect(bounds, 9);
    if (cell_.selected) {
        QColor fill = brand::accent();
        fill.setAlphaF(0.15f);
        p.fillPath(shape, fill);
        QColor line = brand::accent();
        line.setAlphaF(0.6f);
        brand::strokeInside(p, shape, line, 1.5);
    }
    if (hasFocus())
        brand::paintFocusRingInside(p, bounds, 8, cell_.selected);

    // Centred across the cell; in a cell narrower than the frame it sticks out equally on both
    // sides.
    const QRectF frame((bounds.width() - frameWidth) / 2.0, kPad, frameWidth, frameHeight);
    const QImage &img = drawing(p.device()->devicePixelRatioF());
    const QSizeF size = img.deviceIndependentSize();
    p.save();
    // Fades the figure only. restore() brings back full opacity, so the lock and the caption are
    // drawn at full strength.
    p.setOpacity(cell_.available ? 1.0 : 0.35);
    p.drawImage(QPointF(frame.center().x() - size.width() / 2, frame.center().y() - size.height() / 2),
                img);
    p.restore();
    if (!cell_.available) {
        const QPainterPath lock = symbolPathCentred(QStringLiteral("lock.fill"), 13, frame.center());
        p.fillPath(lock, brand::secondaryLabel());
    }

    const QFont f = captionFont();
    p.setFont(f);
    p.setPen(cell_.available ? brand::primaryLabel() : brand::secondaryLabel());
    // Uses the base font's height, so a shrunk caption stays centred on the same line as its
    // neighbours.
    const QRectF text(kPad, frame.bottom() + kGap, bounds.width() - 2 * kPad,
                      QFontMetricsF(baseCaptionFont()).height());
    p.drawText(text, Qt::AlignHCenter | Qt::AlignVCenter,
               QFontMetricsF(f).elidedText(cell_.caption, Qt::ElideRight, text.width()));
}

// ---- grid ----

WardrobeGrid::WardrobeGrid(AppModel &model, HatGroup group, const ZubSettingsStrings &text,
                           QWidget *parent)
    : QWidget(parent), model_(model), group_(group), text_(text)
{
    QGridLayout *grid = makeTileGridLayout(this, 2);
    const QList<Hat> hats = hatsOfGroup(group);
    for (int i = 0; i < hats.size(); ++i) {
        auto *cell = new WardrobeCellButton(hats.at(i), this);
        const Hat hat = hats.at(i);
        // `hat` is captured by value because the loop variable is gone by the time of a click.
        connect(cell, &QAbstractButton::clicked, this, [this, hat] {
            // The enabled state dates from the last refresh, so the model is asked again before
            // the hat is set.
            if (model_.hatAvailable(hat))
                model_.setHat(hat);
        });
        // With six columns, hat 7 lands in row 1, column 1.
        grid->addWidget(cell, i / columns, i % columns, Qt::AlignTop);
        cells_.append(cell);
    }
    // The first fill also sets level_, which the tap check below compares against. Its signal
    // reaches nobody, as no one can be connected during construction; the owner has to read
    // section() for the first values.
    refresh();
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field f) {
        using F = AppModel::Field;
        switch (f) {
        case F::totalTaps:
            // Only a new level can change what is available.
            if (level_ == levelForTaps(model_.totalTaps()))
                return;
            [[fallthrough]];
        case F::ownedHats:
        case F::hat:
        case F::zubSkin:
        case F::keyboardID:
        case F::customSound:
            refresh();
            break;
        default:
            break;
        }
    });
}

WardrobeCellButton *WardrobeGrid::cell(Hat hat) const
{
    for (WardrobeCellButton *c : cells_)
        if (c->hat() == hat)
            return c;
    return nullptr;
}

WardrobeSection WardrobeGrid::section() const
{
    // text_ is a reference, so the strings must outlive the grid.
    return wardrobeSection(group_, model_.totalTaps(), model_.ownedHats(), model_.hat(), text_);
}

void WardrobeGrid::refresh()
{
    // Remembers the level now being shown, so the next tap is compared with it.
    level_ = levelForTaps(model_.totalTaps());
    const WardrobeSection s = section();
    const ZubPalette palette = model_.palette();
    // Cells and section both come from hatsOfGroup() in the same order, so equal positions mean
    // the same hat.
    for (int i = 0; i < cells_.size() && i < s.cells.size(); ++i)
        cells_[i]->display(s.cells[i], palette);
    // Sent on every refresh, even when count and footer are unchanged.
    emit sectionChanged();
}

} // namespace dorvali
