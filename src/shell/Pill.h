#pragma once
#include <QWidget>

class QHBoxLayout;

namespace dorvali {

// A white capsule holding a row of small content (texts, symbols) in the soft
// ink colour. Add content with addWidget/addText.
class Pill : public QWidget {
    Q_OBJECT
public:
    explicit Pill(QWidget *parent = nullptr);
    void addWidget(QWidget *w);
    // Adds a plain-text label in the pill's font and colour.
    void addText(const QString &text);
    QHBoxLayout *row() const { return row_; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QHBoxLayout *row_;
};

} // namespace dorvali
