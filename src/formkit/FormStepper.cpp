#include "formkit/FormStepper.h"

#include "formkit/RoundedFont.h"
#include "shell/BrandTheme.h"
#include "shell/TextStyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace dorvali {

namespace {

// One half of the stepper: a small chevron on a shared rounded body.
class StepButton : public QToolButton {
public:
    StepButton(bool up, QWidget *parent) : QToolButton(parent), up_(up)
    {
        setFixedSize(20, 11);
        setFocusPolicy(Qt::NoFocus);
        setAutoRepeat(true);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(up ? QStringLiteral("Increment") : QStringLiteral("Decrement"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, up_ ? 0.5 : 0, -0.5, up_ ? 0 : -0.5);
        QPainterPath body;
        const qreal rad = 5;
        // Round only the outer corners, so the two halves make one body.
        body.addRoundedRect(r, rad, rad);
        QPainterPath square;
        square.addRect(up_ ? QRectF(r.left(), r.center().y(), r.width(), r.height() / 2 + 1)
                           : QRectF(r.left(), r.top() - 1, r.width(), r.height() / 2 + 1));
        body = body.united(square);
        p.fillPath(body, isDown() ? QColor(0, 0, 0, 30) : QColor(255, 255, 255));
        p.setPen(QPen(QColor(0, 0, 0, 40), 1));
        p.drawPath(body);
        QColor ink = brand::primaryLabel();
        if (!isEnabled())
            ink = brand::tertiaryLabel();
        p.setPen(QPen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF c = QRectF(rect()).center();
        const qreal dy = up_ ? 1.2 : -1.2;
        p.drawPolyline(QPolygonF({QPointF(c.x() - 3, c.y() + dy), QPointF(c.x(), c.y() - dy),
                                  QPointF(c.x() + 3, c.y() + dy)}));
    }

private:
    bool up_;
};

constexpr int kRingRoom = 6;

} // namespace

FormStepper::FormStepper(StepperRange range, std::function<QString(qint64)> format,
                         QWidget *parent)
    : QWidget(parent), range_(range), format_(std::move(format))
{
    setFocusPolicy(Qt::TabFocus);
    auto *row = new QHBoxLayout(this);
    // Room inside the edge for the focus ring round the value and arrows.
    row->setContentsMargins(kRingRoom, kRingRoom / 2, kRingRoom / 2, kRingRoom / 2);
    row->setSpacing(8);
    const QFont digits = monospacedDigits(styleFont(TextStyle::Body));
    text_ = plainLabel(QString(), digits, brand::primaryLabel(), this);
    row->addWidget(text_, 0, Qt::AlignVCenter);
    auto *arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    up_ = new StepButton(true, this);
    down_ = new StepButton(false, this);
    arrows->addWidget(up_);
    arrows->addWidget(down_);
    row->addLayout(arrows);
    connect(up_, &QToolButton::clicked, this, [this] { step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
    setValue(range.min);
}

void FormStepper::setValue(qint64 v)
{
    value_ = v;
    text_->setText(format_ ? format_(v) : QString::number(v));
    up_->setEnabled(stepFrom(v, range_, +1).has_value());
    down_->setEnabled(stepFrom(v, range_, -1).has_value());
}

QString FormStepper::text() const { return text_->text(); }

void FormStepper::step(int direction)
{
    const auto next = stepFrom(value_, range_, direction);
    if (!next)
        return;
    setValue(*next);
    emit edited(*next);
}

void FormStepper::paintEvent(QPaintEvent *)
{
    if (!hasFocus())
        return;
    QPainter p(this);
    brand::paintFocusRingInside(p, rect(), 6);
}

void FormStepper::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Up)
        step(+1);
    else if (e->key() == Qt::Key_Down)
        step(-1);
    else
        QWidget::keyPressEvent(e);
}

} // namespace dorvali
