#include "formkit/FormTimeField.h"

#include "shell/BrandTheme.h"
#include "shell/FocusRingOverlay.h"
#include "shell/TextStyle.h"
#include "shell/WheelNeedsFocus.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeEdit>

namespace dorvali {

namespace {

// A time editor where typed digits replace the hour or the minute the caret
// is in, as in a clock's settings: the first digit typed into a section takes
// the place of what it held, the next ones complete it.
class TimeEdit : public QTimeEdit {
public:
    using QTimeEdit::QTimeEdit;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        const bool digit = e->text().size() == 1 && e->text().at(0).isDigit()
                           && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (!digit) {
            typing_ = NoSection;
            QTimeEdit::keyPressEvent(e);
            return;
        }
        if (currentSection() != typing_) {
            typing_ = currentSection();
            setSelectedSection(typing_);
        }
        QTimeEdit::keyPressEvent(e);
    }
    void focusInEvent(QFocusEvent *e) override
    {
        typing_ = NoSection;
        QTimeEdit::focusInEvent(e);
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        typing_ = NoSection;
        QTimeEdit::mousePressEvent(e);
    }

private:
    Section typing_ = NoSection;
};

} // namespace

FormTimeField::FormTimeField(const QString &accessibleName, QWidget *parent)
    : QWidget(parent), now_([] { return QTime::currentTime(); })
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    edit_ = new TimeEdit(this);
    // Hours and minutes in the locale's own 12- or 24-hour form.
    const QString format = displayFormat(locale());
    edit_->setDisplayFormat(format);
    edit_->setAccessibleName(accessibleName);
    edit_->setFont(styleFont(TextStyle::Body));
    edit_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit_->setAlignment(Qt::AlignCenter);
    const QFontMetrics fm(edit_->font());
    const int widest = std::max(fm.horizontalAdvance(locale().toString(QTime(22, 58), format)),
                                fm.horizontalAdvance(locale().toString(QTime(10, 58), format)));
    edit_->setFixedWidth(std::max(72, widest + 24));
    edit_->setStyleSheet(QStringLiteral(
        "QTimeEdit { background: white; border: 1px solid #d9d6de; border-radius: 6px;"
        " padding: 2px 6px; selection-background-color: %1; }")
                             .arg(brand::violet().name()));
    addFocusRing(edit_);
    wheelNeedsFocus(edit_);
    l->addWidget(edit_);
    connect(edit_, &QTimeEdit::timeChanged, this, [this](const QTime &t) {
        if (showing_)
            return;
        value_ = minuteForTime(t);
        emit edited(value_);
    });
}

QString FormTimeField::displayFormat(const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // Only hours and minutes are picked: seconds and time zones go.
    static const QRegularExpression extra(QStringLiteral("[:.]?s+|\\s*t+"));
    format.remove(extra);
    return format.trimmed().isEmpty() ? QStringLiteral("HH:mm") : format.trimmed();
}

std::optional<QTime> FormTimeField::timeForMinute(int minute)
{
    if (minute < 0 || minute >= 24 * 60)
        return std::nullopt;
    return QTime(minute / 60, minute % 60);
}

int FormTimeField::minuteForTime(const QTime &time)
{
    return time.isValid() ? time.hour() * 60 + time.minute() : 0;
}

void FormTimeField::setValue(int minute)
{
    value_ = minute;
    showing_ = true;
    edit_->setTime(timeForMinute(minute).value_or(now_()));
    showing_ = false;
}

} // namespace dorvali
