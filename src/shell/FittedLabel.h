#pragma once
#include <QLabel>
#include <QStringList>

class QFontMetricsF;

namespace dorvali {

// Breaks text into at most maxLines lines of at most width, at spaces where
// it can; a word wider than a line is cut with "…", and so is the last line
// when the text needs more lines than that.
QStringList fitLines(const QString &text, const QFontMetricsF &metrics, qreal width, int maxLines);

// A plain-text label that never cuts its text at its edge: the text wraps
// onto up to maxLines lines and ends with "…" when even those are too short;
// the whole text is then its tooltip.
class FittedLabel : public QLabel {
    Q_OBJECT
public:
    explicit FittedLabel(int maxLines, QWidget *parent = nullptr);
    void setFullText(const QString &text);
    QString fullText() const { return full_; }
    bool isElided() const { return elided_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fit();
    QString full_;
    int maxLines_;
    bool elided_ = false;
};

} // namespace dorvali
