#pragma once
#include <QFont>

namespace dorvali {

// The brand's rounded type (the rounded design of the system font), sized in
// device-independent pixels.
inline QFont roundedFont(qreal pixelSize, QFont::Weight weight = QFont::Normal)
{
    QFont f(QStringLiteral("Quicksand"));
    f.setPixelSize(int(pixelSize + 0.5));
    f.setWeight(weight);
    return f;
}

} // namespace dorvali
