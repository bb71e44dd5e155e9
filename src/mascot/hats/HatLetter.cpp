#include "mascot/hats/HatLetter.h"

namespace dorvali {

LetterOutline letterOutline(const QString &text, double pixelSize)
{
    return roundedTextOutline(text, pixelSize, QFont::Black);
}

} // namespace dorvali
