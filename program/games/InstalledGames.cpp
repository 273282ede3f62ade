/*
 * Finds an installed game and its compilers through a FileSystemView and turns them into a
 * proposal. proposeInstalled() lets a Finder look for the game first, because the compiler search
 * then also looks in the folders of that game. The Finder tries packaged games, then hand
 * installs, then data in the player's own folder, and takes the first that has both pk3 data and
 * an engine. writableGameFolders() uses the same table of game families to split a read-only
 * folder into game data and a player's folder, and describe() writes a proposal out as text.
 */
#include "games/InstalledGames.h"

#include <QDir>
#include <QStringList>

#include <utility>

namespace tessark::platform {

namespace {

// The names are tried in this order and the first one found wins.
const QStringList kMapCompilers { "q3map2", "q3map2.x86_64" };
const QStringList kBotCompilers { "mbspc", "mbspc.x86_64", "bspc" };
// The names a hand-installed engine goes by.
const QStringList kHandEngines { "quake3e.x64", "quake3e", "ioquake3.x86_64", "ioquake3", "quake3",
    "quake3.exe" };

// One game's data as the distribution installs it, and what runs it.
struct Family {
    // A bare name, appended to the folders of this table, which therefore all end with "/".
    QString base;
    QString homeFolder; // the player's own folder of the game, below the home folder
    // Full paths, tried before the bare names in pathEngines.
    QStringList packageEngines;
    QString enginePackage;
    QStringList packageData;
    QString dataPackage;
    QStringList pathEngines;
};

const Family kOpenArena {
    .base = "baseoa",
    .homeFolder = ".openarena/",
    .packageEngines = { "/usr/games/openarena" },
    .enginePackage = "the openarena package",
    // The engine's own data folder first: its baseoa links to the second.
    .packageData = { "/usr/lib/openarena/", "/usr/share/games/openarena/" },
    .dataPackage = "the openarena package",
    .pathEngines = { "openarena" },
};

const Family kQuake3 {
    .base = "baseq3",
    .homeFolder = ".q3a/",
    // Debian 12 ships the engine in /usr/lib/ioquake3; the quake3 package adds a wrapper.
    .packageEngines = { "/usr/lib/ioquake3/ioquake3", "/usr/games/quake3" },
    .enginePackage = "the ioquake3 package",
    .packageData = { "/usr/share/games/quake3/" },
    .dataPackage = "the Quake III data package",
    .pathEngines = { "ioquake3", "quake3e", "quake3e.x64", "ioquake3.x86_64", "quake3" },
};

QString folderOf(const QString& path)
{
    // The "/" stays, so that a name can be appended. A path without one gives an empty string, as
    // lastIndexOf() is then -1.
    return path.left(path.lastIndexOf('/') + 1);
}
QString fileNameOf(const QString& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The engine's file name decides before the base does: ioquake3 running baseoa is still named
// ioquake3. "quake3e.x64" gives Quake3e, while a plain "quake3" with baseq3 falls through to Quake
// III Arena.
QString gameName(const QString& engine, const QString& base)
{
    const QString name = fileNameOf(engine).toLower();
    if (name.startsWith("quake3e"))
        return "Quake3e";
    if (name.startsWith("ioquake3") || name.startsWith("ioq3"))
        return "ioquake3";
    if (name.startsWith("openarena") || base == kOpenArena.base)
        return "OpenArena";
    return "Quake III Arena";
}

class Finder {
public:
    explicit Finder(const FileSystemView& fs)
        : m_fs(fs)
        , m_home(fs.homeDir.endsWith('/') ? fs.homeDir : fs.homeDir + '/')
    {
    }

    std::optional<InstalledGame> game() const
    {
        for (const Family* family : { &kOpenArena, &kQuake3 })
            if (auto found = packaged(*family))
                return found;
        // ~/.q3a is tried here with an engine inside it and again below with one from elsewhere,
        // so an engine lying beside the data is preferred.
        for (const QString& folder : { m_home + "quake3/", m_home + "games/quake3/", QString("/opt/quake3/"),
                 m_home + kQuake3.homeFolder })
            if (auto found = handInstall(folder))
                return found;
        for (const Family* family : { &kOpenArena, &kQuake3 })
            if (auto found = ownData(*family))
                return found;
        return {};
    }

    // Needs proposal.game to be set already when a game was found. PATH comes first, then the
    // folder of the other compiler, then the game's folders; a later place never replaces an
    // earlier find.
    void addCompilers(Proposal& proposal) const
    {
        auto& map = proposal.mapCompiler;
        auto& bot = proposal.botCompiler;
        map = onPath(kMapCompilers);
        bot = onPath(kBotCompilers);
        // A compiler on PATH is often a link to an editor's folder that holds the other as well.
        if (map && !bot)
            bot = beside(*map, kBotCompilers);
        else if (bot && !map)
            map = beside(*bot, kMapCompilers);
        if (!proposal.game)
            return;
        // For a packaged ioquake3 these are ~/.q3a/ and /usr/lib/ioquake3/.
        const std::pair<QString, QString> places[] = {
            { proposal.game->gameFolder, "in the game folder" },
            { folderOf(proposal.game->engine.path), "beside the game" },
        };
        for (const auto& [folder, where] : places) {
            if (!map)
                map = inFolder(folder, kMapCompilers, where);
            if (!bot)
                bot = inFolder(folder, kBotCompilers, where);
        }
    }

private:
    // The engine's pk3 files are what makes a folder the game's data; an empty base is not.
    bool hasData(const QString& folder, const QString& base) const
    {
        // Case is ignored, so "PAK0.PK3" counts. A folder that cannot be read lists no names and
        // so holds no data.
        for (const QString& name : m_fs.fileNames(folder + base))
            if (name.endsWith(".pk3", Qt::CaseInsensitive))
                return true;
        return false;
    }

    std::optional<Found> firstProgram(const QStringList& paths, const QString& where) const
    {
        for (const QString& path : paths)
            if (m_fs.isExecutable(path))
                return Found { path, where };
        return {};
    }

    std::optional<Found> inFolder(const QString& folder, const QStringList& names, const QString& where) const
    {
        QStringList paths;
        for (const QString& name : names)
            paths << folder + name;
        return firstProgram(paths, where);
    }

    std::optional<Found> onPath(const QStringList& names) const
    {
        for (const QString& name : names)
            if (const QString path = m_fs.findOnPath(name); !path.isEmpty())
                return Found { path, "on PATH" };
        return {};
    }

    std::optional<Found> beside(const Found& other, const QStringList& names) const
    {
        // The link is followed first: when /usr/local/bin/q3map2 leads to /opt/editor/q3map2, the
        // other compiler is sought in /opt/editor/. The text for the user keeps the name as found,
        // "beside q3map2".
        return inFolder(folderOf(m_fs.resolved(other.path)), names, "beside " + fileNameOf(other.path));
    }

    std::optional<Found> engineOf(const Family& family) const
    {
        if (auto found = firstProgram(family.packageEngines, family.enginePackage))
            return found;
        return onPath(family.pathEngines);
    }

    // The user's own folders read shorter with "~".
    QString shown(const QString& folder) const
    {
        // The closing "/" is dropped for display: "/home/u/quake3/" reads "~/quake3".
        QString path = folder.chopped(1);
        return path.startsWith(m_home) ? "~/" + path.mid(m_home.size()) : path;
    }

    // A player's folder that is a link to nothing (a loop, a target gone) cannot be made or
    // written: it is left for the user to choose.
    InstalledGame made(
        const QString& gameFolder, const QString& base, const Found& engine, const Found& data) const
    {
        InstalledGame game { gameName(engine.path, base), gameFolder, base, engine, data };
        // Calling an unset std::function throws, so it is tested first. The game is still
        // proposed, and describe() names the unusable folder in place of the game folder.
        if (m_fs.leadsNowhere && m_fs.leadsNowhere(gameFolder)) {
            game.unusableFolder = gameFolder;
            game.gameFolder.clear();
        }
        return game;
    }

    bool writable(const QString& folder) const { return !m_fs.canWrite || m_fs.canWrite(folder); }

    // The first data folder with pk3 files settles the search. Without an engine it gives up at
    // once, since engineOf() depends on the family alone and another data folder would not change
    // its answer.
    std::optional<InstalledGame> packaged(const Family& family) const
    {
        for (const QString& data : family.packageData) {
            if (!hasData(data, family.base))
                continue;
            if (auto engine = engineOf(family))
                return made(m_home + family.homeFolder, family.base, *engine, { data, family.dataPackage });
            return {};
        }
        return {};
    }

    // Data and engine must both lie in this folder; an engine on PATH does not count here.
    std::optional<InstalledGame> handInstall(const QString& folder) const
    {
        if (!hasData(folder, kQuake3.base))
            return {};
        const QString where = "under " + shown(folder);
        const auto engine = inFolder(folder, kHandEngines, where);
        if (!engine)
            return {};
        // Outside the home folder the player is not meant to write; the engine reads maps from
        // the player's own folder as well.
        const QString gameFolder
            = folder.startsWith(m_home) && writable(folder) ? folder : m_home + kQuake3.homeFolder;
        // The data stays where it was found even when the game folder moves: /opt/quake3/ gives
        // the game folder ~/.q3a/ and the data /opt/quake3/.
        return made(gameFolder, kQuake3.base, *engine, { folder, where });
    }

    std::optional<InstalledGame> ownData(const Family& family) const
    {
        const QString folder = m_home + family.homeFolder;
        if (!hasData(folder, family.base))
            return {};
        const auto engine = engineOf(family);
        if (!engine)
            return {};
        // Game folder and data are the same folder here, unlike in packaged().
        return made(folder, family.base, *engine, { folder, "under " + shown(folder) });
    }

    // A reference, so the view must outlive the Finder.
    const FileSystemView& m_fs;
    // Ends with "/", which the constructor adds when it is missing; folder names are appended
    // directly.
    QString m_home;
};

QString cleanFolder(const QString& folder)
{
    // cleanPath() resolves "." and ".." but drops the closing "/", which asFolder() puts back. The
    // result can then be compared with the table's packageData as plain text.
    return asFolder(QDir::cleanPath(folder));
}

QString line(const QString& label, const Found& found)
{
    // The arguments go in together, so a "%1" inside a path is not replaced in turn.
    return QString("%1: %2 (%3)").arg(label, found.path, found.where);
}

} // namespace

Proposal proposeInstalled(const FileSystemView& fs)
{
    const Finder finder(fs);
    Proposal proposal;
    proposal.game = finder.game();
    finder.addCompilers(proposal);
    return proposal;
}

GameFolders writableGameFolders(const QString& folder, const FileSystemView& fs)
{
    if (folder.isEmpty())
        return { folder, {} };
    const QString clean = cleanFolder(folder);
    const Family* family = nullptr;
    // A package's data folder is recognised by its path and is treated as read-only data even when
    // the user could write there.
    for (const Family* f : { &kOpenArena, &kQuake3 })
        if (f->packageData.contains(clean))
            family = f;
    const bool writable = !fs.canWrite || fs.canWrite(clean);
    if (!family && writable)
        return { folder, {} };
    // Another read-only folder is OpenArena's when it holds OpenArena's base.
    if (!family)
        family = fs.fileNames(clean + kOpenArena.base).isEmpty() ? &kQuake3 : &kOpenArena;
    const QString home = fs.homeDir.endsWith('/') ? fs.homeDir : fs.homeDir + '/';
    // "/usr/share/games/quake3" gives the game folder ~/.q3a/ and the data
    // "/usr/share/games/quake3/".
    return { home + family->homeFolder, clean };
}

QString describe(const Proposal& proposal)
{
    QStringList lines;
    if (const auto& game = proposal.game) {
        lines << QString("Found %1.").arg(game->name)
              << "Game folder: "
                + (game->gameFolder.isEmpty()
                        ? "none (" + game->unusableFolder + " is a link that leads nowhere)"
                        : game->gameFolder)
              << "Base folder: " + game->base << line("Location of the game", game->engine)
              << line("Game data", game->data);
    }
    if (proposal.mapCompiler)
        lines << line("Map compiler", *proposal.mapCompiler);
    if (proposal.botCompiler)
        lines << line("Bot-file compiler", *proposal.botCompiler);
    // Joining no lines gives an empty string, which tells the caller that nothing was found.
    return lines.join('\n');
}

} // namespace tessark::platform
