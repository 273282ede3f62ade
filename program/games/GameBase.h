#pragma once

#include <QString>

namespace tessark::platform {

// The base folder a game folder's maps live in: the first of baseq3 and baseoa whose maps folder
// the game folder holds, else the first the game data folder holds (a packaged game whose player
// folder has no maps yet); baseq3 when neither tells. A folder holding baseq3/maps stays baseq3.
QString gameBase(const QString& gameFolder, const QString& dataFolder);

} // namespace tessark::platform
