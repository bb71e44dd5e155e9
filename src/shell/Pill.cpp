#include "shell/Pill.h"

#include "shell/BrandTheme.h"
#include "shell/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace dorvali {

Pill::Pill(QWidget *parent) : QWidget(parent), row_(new QHBoxLayout(this))
{
    row_->setContentsMargins(12, 6, 12, 6);
    row_->setSpacing(6);
    row_->setAlignment(Qt::AlignVCenter);
    setFont(styleFont(TextStyle::Callout, QFont::Medium));
    setTextColor(this, brand::inkSoft());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Pill::addWidget(QWidget *w) { row_->addWidget(w, 0, Qt::AlignVCenter); }

void Pill::addText(const QString &text)
{
    addWidget(plainLabel(text, font(), brand::inkSoft(), this));
}

void Pill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = brand::capsule(QRectF(rect()));
    p.fillPath(shape, QColor(255, 255, 255, 191));
    brand::strokeInside(p, shape, Qt::white, 1);
}

} // namespace dorvali
