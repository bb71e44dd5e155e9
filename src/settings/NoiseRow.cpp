/*
 * Shows the special noises as a row of cells and marks the one the model has chosen. A click calls
 * selectNoise and leaves the cell as it is; the mark moves when the model reports a new noiseID
 * and refresh compares each cell's id with it. Each cell paints its own blob, ring and name from
 * the sizes below.
 */
#include "settings/NoiseRow.h"
#include "core/model/AppModel.h"
#include "core/sound/Noise.h"
#include "shell/BrandTheme.h"
#include "shell/NoiseBlob.h"
#include "shell/ShellActions.h"
#include "shell/TextStyle.h"

#include <QHBoxLayout>
#include <QPainter>

namespace dorvali {

namespace {
constexpr qreal kBlob = 30, kPad = 3, kRing = kBlob + 2 * kPad; // 36 pt ringed square
constexpr qreal kSpacing = 5;
constexpr qreal kVPad = 4;
} // namespace

NoiseCell::NoiseCell(const QString &id, const QString &name, const QColor &color, QWidget *parent)
    : QAbstractButton(parent), id_(id), name_(name), color_(color)
{
    setObjectName(id);
    setCheckable(true);
    setAccessibleName(name);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus); // a click chooses; only the keyboard moves the ring
    setFont(styleFont(TextStyle::Caption));
}

// Keeps the painted flag and the button's checked state equal. Clicks cannot part them, since
// nextCheckState does nothing. An unchanged value returns early and saves a repaint.
void NoiseCell::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    setChecked(selected);
    update();
}

QSize NoiseCell::sizeHint() const
{
    // Adding 0.99 before the cut to int rounds up: a 13.2 pt text line gives 55.19, so 55, and the
    // text's last fraction is not clipped.
    return {int(kRing), int(kRing + kSpacing + QFontMetricsF(font()).height() + 0.99)};
}

// The narrow minimum lets cells shrink with the window; paintEvent then elides the name to the
// width left.
QSize NoiseCell::minimumSizeHint() const { return {10, sizeHint().height()}; }

void NoiseCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Centred across the cell: at a width of 60 the ring runs from x 12 to 48, with the blob 3 pt
    // inside it.
    const QRectF ring((width() - kRing) / 2.0, 0, kRing, kRing);
    NoiseBlob::paint(p, ring.adjusted(kPad, kPad, -kPad, -kPad), color_);
    if (selected_) {
        QPainterPath circle;
        circle.addEllipse(ring);
        brand::strokeInside(p, circle, brand::accent(), 2);
    }
    if (hasFocus())
        brand::paintFocusRingInside(p, rect(), 8);
    p.setPen(selected_ ? brand::primaryLabel() : brand::secondaryLabel());
    p.setFont(font());
    const QRectF text(0, kRing + kSpacing, width(), QFontMetricsF(font()).height());
    p.drawText(text, Qt::AlignHCenter | Qt::AlignTop,
               QFontMetricsF(font()).elidedText(name_, Qt::ElideRight, width()));
}

NoiseRow::NoiseRow(AppModel &model, QWidget *parent) : QWidget(parent), model_(model)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, int(kVPad), 0, int(kVPad));
    row->setSpacing(10);
    for (const Noise &n : Noise::all()) {
        auto *c = new NoiseCell(n.id, n.name, brand::fromHex(n.color), this);
        const QString id = n.id;
        connect(c, &QAbstractButton::clicked, this,
                [this, id] { selectNoise(model_, Noise::named(id)); });
        // Equal stretch gives the cells equal shares of the row, whatever the length of their
        // names.
        row->addWidget(c, 1);
        cells_.append(c);
    }
    // Marks the current noise at once, as changed reports only later changes.
    refresh();
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field f) {
        if (f == AppModel::Field::noiseID)
            refresh();
    });
}

NoiseCell *NoiseRow::cell(const QString &id) const
{
    for (NoiseCell *c : cells_)
        if (c->id() == id)
            return c;
    return nullptr;
}

void NoiseRow::refresh()
{
    const QString current = model_.noiseID();
    for (NoiseCell *c : cells_)
        c->setSelected(c->id() == current);
}

} // namespace dorvali
