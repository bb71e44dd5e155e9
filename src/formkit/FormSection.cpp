#include "formkit/FormSection.h"

#include "shell/BrandTheme.h"
#include "shell/IconBadge.h"
#include "shell/TextStyle.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace dorvali {

namespace {
constexpr int rowHeight = 38;
constexpr int rowPadding = 12;
constexpr qreal cardRadius = 10;
} // namespace

// The card behind the rows: white over the backdrop, a hairline border and
// hairlines between visible rows. It repaints when a row shows or hides.
class FormSection::Card : public QWidget {
public:
    explicit Card(QWidget *parent) : QWidget(parent) {}

    void watch(QWidget *row) { row->installEventFilter(this); }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Show || e->type() == QEvent::Hide
            || e->type() == QEvent::Move || e->type() == QEvent::Resize)
            update();
        return QWidget::eventFilter(o, e);
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath shape = brand::roundedRect(box, cardRadius);
        p.fillPath(shape, QColor(255, 255, 255, 184));
        p.setPen(QPen(QColor(0, 0, 0, 20), 1));
        p.drawPath(shape);
        QColor line = brand::separator();
        line.setAlphaF(0.18);
        p.setPen(QPen(line, 1));
        bool first = true;
        for (int i = 0; layout() && i < layout()->count(); ++i) {
            auto *row = qobject_cast<FormRow *>(layout()->itemAt(i)->widget());
            if (!row || row->isHidden())
                continue;
            if (!first) {
                const qreal y = row->geometry().top() + 0.5;
                p.drawLine(QPointF(rowPadding, y), QPointF(width() - rowPadding, y));
            }
            first = false;
        }
    }
};

FormRow::FormRow(QWidget *label, QWidget *content, QWidget *parent)
    : QWidget(parent), label_(label), content_(content)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(rowPadding, 7, rowPadding, 7);
    row->setSpacing(10);
    setMinimumHeight(rowHeight);
    if (label)
        row->addWidget(label, content ? 0 : 1, Qt::AlignLeft | Qt::AlignVCenter);
    if (content) {
        if (label)
            row->addStretch(1);
        row->addWidget(content, label ? 0 : 1, Qt::AlignVCenter);
    }
}

BadgeLabel *FormRow::badge() const { return qobject_cast<BadgeLabel *>(label_); }

void FormRow::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::EnabledChange && label_) {
        if (isEnabled()) {
            label_->setGraphicsEffect(nullptr);
        } else {
            auto *dim = new QGraphicsOpacityEffect(label_);
            dim->setOpacity(0.45);
            label_->setGraphicsEffect(dim);
        }
    }
    QWidget::changeEvent(e);
}

FormSection::FormSection(const QString &header, QWidget *parent) : QWidget(parent)
{
    outer_ = new QVBoxLayout(this);
    outer_->setContentsMargins(0, 0, 0, 0);
    outer_->setSpacing(6);
    if (!header.isEmpty()) {
        header_ = plainLabel(header, styleFont(TextStyle::Headline), brand::primaryLabel(), this);
        header_->setContentsMargins(4, 0, 0, 0);
        header_->setObjectName(QStringLiteral("sectionHeader"));
        outer_->addWidget(header_);
    }
    card_ = new Card(this);
    cardLayout_ = new QVBoxLayout(card_);
    cardLayout_->setContentsMargins(0, 0, 0, 0);
    cardLayout_->setSpacing(0);
    outer_->addWidget(card_);
}

FormRow *FormSection::addRow(QWidget *label, QWidget *content)
{
    return insertRow(cardLayout_->count(), label, content);
}

FormRow *FormSection::insertRow(int index, QWidget *label, QWidget *content)
{
    auto *row = new FormRow(label, content, card_);
    cardLayout_->insertWidget(index, row);
    card_->watch(row);
    card_->update();
    return row;
}

void FormSection::removeRow(FormRow *row)
{
    if (!row || cardLayout_->indexOf(row) < 0)
        return;
    cardLayout_->removeWidget(row);
    row->hide();
    row->deleteLater();
    card_->update();
}

FormRow *FormSection::addRow(const QString &title, const QString &symbol, const QColor &color,
                             QWidget *content)
{
    return addRow(new BadgeLabel(title, symbol, color), content);
}

FormRow *FormSection::addWideRow(QWidget *widget) { return addRow(nullptr, widget); }

QLabel *FormSection::setFooter(const QString &text)
{
    auto *label = plainLabel(text, styleFont(TextStyle::Caption), brand::secondaryLabel(), this);
    label->setWordWrap(true);
    setFooterWidget(label);
    footer_ = label;
    return label;
}

void FormSection::setFooterWidget(QWidget *widget)
{
    widget->setParent(this);
    widget->setFont(styleFont(TextStyle::Caption));
    setTextColor(widget, brand::secondaryLabel());
    widget->setContentsMargins(4, 0, 4, 0);
    outer_->addWidget(widget);
}

QList<FormRow *> FormSection::rows() const
{
    QList<FormRow *> out;
    for (int i = 0; i < cardLayout_->count(); ++i)
        if (auto *row = qobject_cast<FormRow *>(cardLayout_->itemAt(i)->widget()))
            out << row;
    return out;
}

QList<FormRow *> FormSection::visibleRows() const
{
    QList<FormRow *> out;
    for (FormRow *row : rows())
        if (!row->isHidden())
            out << row;
    return out;
}

} // namespace dorvali
