#include "shell/FittedLabel.h"
#include "shell/TextStyle.h"

#include <QEvent>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace dorvali {

QStringList fitLines(const QString &text, const QFontMetricsF &fm, qreal width, int maxLines)
{
    QStringList lines;
    if (text.isEmpty() || maxLines < 1)
        return lines;
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QString line;
    int i = 0;
    for (; i < words.size(); ++i) {
        const QString candidate = line.isEmpty() ? words[i] : line + QLatin1Char(' ') + words[i];
        if (fm.horizontalAdvance(candidate) <= width || line.isEmpty()) {
            line = candidate;
            continue;
        }
        if (lines.size() + 1 == maxLines)
            break; // the rest goes onto the last line, cut below
        lines << line;
        line = words[i];
    }
    // The last line takes everything left and is cut to the width.
    for (; i < words.size(); ++i)
        line += QLatin1Char(' ') + words[i];
    lines << line;
    for (QString &l : lines)
        l = fm.elidedText(l, Qt::ElideRight, width);
    return lines;
}

FittedLabel::FittedLabel(int maxLines, QWidget *parent) : QLabel(parent), maxLines_(maxLines)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void FittedLabel::setFullText(const QString &text)
{
    if (text == full_ && !this->text().isEmpty() == !text.isEmpty())
        return;
    full_ = text;
    fit();
    updateGeometry();
}

int FittedLabel::heightForWidth(int width) const
{
    const QFontMetricsF fm(font());
    const int lines = std::max<int>(1, int(fitLines(full_, fm, width, maxLines_).size()));
    return int(std::ceil(lines * fm.lineSpacing() - fm.leading()));
}

QSize FittedLabel::sizeHint() const
{
    const QFontMetricsF fm(font());
    return {int(std::ceil(fm.horizontalAdvance(full_))), int(std::ceil(fm.height()))};
}

QSize FittedLabel::minimumSizeHint() const
{
    const QFontMetricsF fm(font());
    return {int(std::ceil(fm.horizontalAdvance(QStringLiteral("M\u2026")))),
            int(std::ceil(fm.height()))};
}

void FittedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    fit();
}

void FittedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fit();
}

void FittedLabel::fit()
{
    const QFontMetricsF fm(font());
    const qreal width = contentsRect().width() > 0 ? contentsRect().width() : fm.horizontalAdvance(full_);
    const QStringList lines = fitLines(full_, fm, width, maxLines_);
    const QString shown = lines.join(QLatin1Char('\n'));
    QString plain = full_;
    elided_ = shown.contains(QChar(0x2026)) && !plain.contains(QChar(0x2026));
    // The full text may name another program: shown, never interpreted.
    setToolTip(elided_ ? plainToolTip(full_) : QString());
    if (text() != shown)
        setText(shown);
}

} // namespace dorvali
