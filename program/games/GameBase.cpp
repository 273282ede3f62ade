/*
 * Tells which base folder a game uses by looking for folders on the disk, the game folder's maps
 * before the packaged data.
 */
#include "games/GameBase.h"

#include <QFileInfo>

namespace tessark::platform {

namespace {

const char* const kBases[] = { "baseq3", "baseoa" };

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

QString gameBase(const QString& gameFolder, const QString& dataFolder)
{
    for (const char* base : kBases)
        if (isFolder(gameFolder + QLatin1String(base) + QStringLiteral("/maps")))
            return QLatin1String(base);
    // With an empty data folder the bare base name would be looked up in the working directory.
    if (!dataFolder.isEmpty())
        for (const char* base : kBases)
            if (isFolder(dataFolder + QLatin1String(base)))
                return QLatin1String(base);
    return QStringLiteral("baseq3");
}

} // namespace tessark::platform
