#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

namespace dorvali {

// The contents of a regular file of at most `maxSize` bytes, opened without
// blocking. Anything else gives nothing and the reason in `error`: a FIFO
// (whose open() would wait for a writer for ever), a device such as
// /dev/zero (read until memory runs out), a folder, a larger file.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxSize, QString *error);

} // namespace dorvali
