#pragma once
#include <QByteArray>
#include <QString>

namespace dorvali {

// The bytes of a file built into the program (":/..."). A file stored
// uncompressed is not copied: the array points into the program's own
// mapped image, so fonts read from it cost no heap. A compressed one is
// unpacked into a copy. Empty when there is no such file.
QByteArray resourceBytes(const QString &path);

} // namespace dorvali
