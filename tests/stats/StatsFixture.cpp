/*
 * Gives test images their path in the artifact folder, making the folder first when it is not
 * there.
 */
#include "StatsFixture.h"

#include <QDir>

namespace dorvali::test {

QString artifactPath(const QString &file)
{
    const QString dir = QStringLiteral(STATS_ARTIFACTS_DIR);
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + file;
}

bool saveArtifact(const QImage &image, const QString &file)
{
    return image.save(artifactPath(file));
}

} // namespace dorvali::test
