#pragma once
#include <QWidget>

namespace dorvali {

// A thin progress bar (value 0...1) in the accent colour.
class LevelBar : public QWidget {
    Q_OBJECT
public:
    explicit LevelBar(QWidget *parent = nullptr);
    double value() const { return value_; }
    void setValue(double value);
    QSize sizeHint() const override { return {130, 6}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    double value_ = 0;
};

// The small gradient capsule that shows the level ("Lv 3").
class LevelPill : public QWidget {
    Q_OBJECT
public:
    explicit LevelPill(QWidget *parent = nullptr);
    QString text() const { return text_; }
    void setText(const QString &text);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString text_;
};

} // namespace dorvali
