#pragma once
#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace dorvali {

// The text styles of the interface, sized in device-independent pixels.
enum class TextStyle { Headline, Subheadline, Body, Callout, Caption, Caption2 };

QFont styleFont(TextStyle style, QFont::Weight weight = QFont::Normal);
QFont systemFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);
// The same style in the brand's rounded typeface (mascot/RoundedFont.h), for
// the texts the design sets in the rounded style (titles, key glyphs).
QFont roundedStyleFont(TextStyle style, QFont::Weight weight = QFont::Normal);

// A label that shows text as plain text (never rich text), in a font and colour.
QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color,
                   QWidget *parent = nullptr);
void setTextColor(QWidget *w, const QColor &color);
// The same, with another colour while the widget is disabled.
void setTextColor(QWidget *w, const QColor &color, const QColor &disabled);
// A tooltip that shows `text` as it is. The toolkit renders a tooltip as rich
// text whenever it looks like markup, and text from other programs (an
// application's name, a window class) may look like anything: `<img
// src="/dev/zero">` would read a device until memory runs out. Such text is
// escaped and wrapped so it is always shown, never interpreted; other text
// is kept as it is.
QString plainToolTip(const QString &text);

} // namespace dorvali
