#pragma once
#include <QTime>
#include <QWidget>
#include <functional>

class QLocale;
class QTimeEdit;

namespace dorvali {

// A time of day (hours and minutes) as a minute of the day, hour × 60 +
// minute. setValue() only shows a minute; one that is no time of day (below
// 0, 1440 or more) shows the current time and is kept as it is. edited()
// reports the minute the user sets.
class FormTimeField : public QWidget {
    Q_OBJECT
public:
    using value_type = int;
    explicit FormTimeField(const QString &accessibleName, QWidget *parent = nullptr);
    int value() const { return value_; }
    void setValue(int minute);
    QTimeEdit *editor() const { return edit_; }
    // Where "now" comes from (tests pin it).
    void setClock(std::function<QTime()> now) { now_ = std::move(now); }

    static std::optional<QTime> timeForMinute(int minute);
    // The locale's short time form, hours and minutes only.
    static QString displayFormat(const QLocale &locale);
    static int minuteForTime(const QTime &time);

signals:
    void edited(int minute);

private:
    QTimeEdit *edit_;
    int value_ = 0;
    bool showing_ = false;
    std::function<QTime()> now_;
};

} // namespace dorvali
