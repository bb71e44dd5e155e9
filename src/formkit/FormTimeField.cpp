#include "formkit/FormTimeField.h"

#include "shell/BrandTheme.h"
#include "shell/TextStyle.h"

#include <QHBoxLayout>
#include <QTimeEdit>

namespace dorvali {

FormTimeField::FormTimeField(const QString &accessibleName, QWidget *parent)
    : QWidget(parent), now_([] { return QTime::currentTime(); })
{
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    edit_ = new QTimeEdit(this);
    edit_->setDisplayFormat(QStringLiteral("HH:mm"));
    edit_->setAccessibleName(accessibleName);
    edit_->setFont(styleFont(TextStyle::Body));
    edit_->setButtonSymbols(QAbstractSpinBox::NoButtons);
    edit_->setAlignment(Qt::AlignCenter);
    edit_->setFixedWidth(72);
    edit_->setStyleSheet(QStringLiteral(
        "QTimeEdit { background: white; border: 1px solid #d9d6de; border-radius: 6px;"
        " padding: 2px 6px; selection-background-color: %1; }"
        "QTimeEdit:focus { border: 1px solid %1; }")
                             .arg(brand::violet().name()));
    l->addWidget(edit_);
    connect(edit_, &QTimeEdit::timeChanged, this, [this](const QTime &t) {
        if (showing_)
            return;
        value_ = minuteForTime(t);
        emit edited(value_);
    });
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
