#pragma once

#include <QString>

namespace tessark::shell {

// The program's shared strings, one copy for the whole run.
struct SharedStrings {
    QString gamePath; // the game folder, ending with "/"
    QString q3mapPath; // full tool paths
    QString bspcPath;
    QString gameProgram; // "Location of the game" as stored; empty: the game folder's quake3.exe
    QString gameDataPath; // "Game data", ending with "/"; empty: none
    QString baseFolder = QStringLiteral("baseq3"); // the base the game folder's maps live in
    QString gameExePath; // gameProgram, else gamePath + "quake3.exe"
    QString mapsPath; // the folder the map list starts in
    QString mapBase; // the last script's map, without its extension
    QString gameTypeArg, gameArgs;
    QString editorMapName;
};

// Joins the game folder and the parts below it.
inline QString gameSubfolder(const QString& gamePath, const QString& mod)
{
    return gamePath + mod + QStringLiteral("/maps");
}

} // namespace tessark::shell
