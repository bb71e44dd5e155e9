#pragma once
#include <QStringList>
#include <QWidget>

namespace dorvali {

// A segmented control: a row of segments of which one (or none) is selected.
// setValue() only shows a selection (-1: none, for a stored value that no
// segment stands for); edited() is emitted with the segment's index when the
// user picks one (click, arrow keys).
class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    using value_type = int;
    explicit SegmentedPicker(const QStringList &segments, QWidget *parent = nullptr);
    QStringList segments() const { return segments_; }
    int value() const { return current_; }
    void setValue(int index);
    // What a click on a segment does.
    void pick(int index);
    QRect segmentRect(int index) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void edited(int index);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    int segmentWidth() const;
    QStringList segments_;
    int current_ = -1;
};

} // namespace dorvali
