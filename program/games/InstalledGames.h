#pragma once

#include "games/FileSystemView.h"

#include <QString>

#include <optional>

namespace tessark::platform {

// A path found on the disk and, for the user, where it was found ("on PATH", "under ~/.q3a").
struct Found {
    QString path;
    QString where;
};

struct InstalledGame {
    QString name; // "OpenArena", "ioquake3", "Quake3e", "Quake III Arena"
    // The writable folder holding <base>/maps, ending with "/": for a packaged game the player's
    // own folder of it (~/.openarena/, ~/.q3a/), which may not exist yet.
    QString gameFolder;
    QString base; // "baseoa", "baseq3"
    Found engine; // the program that runs the game
    // The folder holding <base>/*.pk3, ending with "/"; the game folder itself for a hand install
    // in the home folder.
    Found data;
    // The player's folder that was not proposed because a link on its way leads nowhere (then
    // gameFolder is empty); empty otherwise.
    QString unusableFolder = {};
};

struct Proposal {
    std::optional<InstalledGame> game {};
    std::optional<Found> mapCompiler {}, botCompiler {};
};

// What a Linux mapper has installed, for the settings left empty. A game counts only with an
// engine and a base folder holding at least one .pk3. The first found wins: the openarena
// package, the ioquake3 package with the Quake III data, a hand install (~/quake3,
// ~/games/quake3, /opt/quake3, ~/.q3a) with its engine inside, then ~/.openarena or ~/.q3a with
// data of its own run by a packaged engine or one on PATH.
Proposal proposeInstalled(const FileSystemView& fs);

// The folders a game folder named from outside (the editor's engine path) stands for: one the
// user may write stays the game folder; the installed game's read-only data (a package's data
// folder, or any folder the user may not write) becomes the game data, and the player's own
// folder of that game (~/.openarena/, ~/.q3a/) the game folder.
struct GameFolders {
    QString game, data; // ending with "/"; data empty: none
};
GameFolders writableGameFolders(const QString& folder, const FileSystemView& fs);

// One line per proposed value, for the user to read before taking them; empty when nothing was
// found.
QString describe(const Proposal& proposal);

} // namespace tessark::platform
