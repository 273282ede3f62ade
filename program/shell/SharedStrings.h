#pragma once

#include <QString>

namespace tessark::shell {

// The program's shared strings, one copy for the whole run.
struct SharedStrings {
    QString GamePath;    // the game folder, ending with "/"
    QString Q3mapPath;   // full tool paths
    QString BspcPath;
    QString GameExePath; // GamePath + "quake3.exe"
    QString MapsPath;    // the folder the map list starts in
    QString MapBase;     // the last script's map, without its extension
    QString GameTypeArg, GameArgs;
    QString EditorMapName;
};

// Joins the game folder and the parts below it.
inline QString gameSubfolder(const QString& gamePath, const QString& mod)
{
    return gamePath + mod + QStringLiteral("/maps");
}

} // namespace tessark::shell
