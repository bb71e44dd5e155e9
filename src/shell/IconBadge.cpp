#include "shell/IconBadge.h"

#include "shell/BrandTheme.h"
#include "shell/SymbolPainter.h"
#include "shell/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace dorvali {

IconBadge::IconBadge(const QString &systemName, const QColor &color, QWidget *parent)
    : QWidget(parent), systemName_(systemName), color_(color)
{
    setFixedSize(22, 22);
    // Decoration beside a text: nothing for assistive technology to read.
    setAccessibleName(QString());
    setFocusPolicy(Qt::NoFocus);
}

void IconBadge::paint(QPainter &p, const QRectF &rect, const QString &systemName,
                      const QColor &color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(brand::roundedRect(rect, 6), brand::standardGradient(color, rect));
    drawSymbol(p, systemName, rect, 11, Qt::white);
    p.restore();
}

void IconBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QRectF(0, 0, 22, 22), systemName_, color_);
}

BadgeLabel::BadgeLabel(const QString &title, const QString &icon, const QColor &color,
                       QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    badge_ = new IconBadge(icon, color, this);
    title_ = plainLabel(title, styleFont(TextStyle::Body), brand::primaryLabel(), this);
    row->addWidget(badge_);
    row->addWidget(title_, 1);
}

QString BadgeLabel::title() const { return title_->text(); }

} // namespace dorvali
