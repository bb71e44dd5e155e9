#include "mascot/ResourceBytes.h"

#include <QResource>

namespace dorvali {

QByteArray resourceBytes(const QString &path)
{
    const QResource resource(path);
    if (!resource.isValid() || !resource.data())
        return {};
    if (resource.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()),
                                       qsizetype(resource.size()));
    return resource.uncompressedData();
}

} // namespace dorvali
