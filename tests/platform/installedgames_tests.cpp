// What the finder proposes from the games, data and compilers a Linux mapper may have installed.
#include "games/InstalledGames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace tessark::platform;

namespace {

// Checks what the finder proposes for a game, its data and the compilers, how it splits a
// read-only game folder and how it words a proposal. The finder reaches the disk through a
// FileSystemView, a set of functions, so fakeDisk can answer from a list of entries and each
// layout is a few lines of a table. expanded and shortened put the made-up home folder in for "~"
// and back, and shown turns a result into one line to compare. The last two tests use the real
// view on temporary folders, the final one with HOME and PATH pointed there.
const QString kHome = "/home/player";

QString expanded(const QString& path)
{
    return path.startsWith('~') ? kHome + path.mid(1) : path;
}
QString shortened(const QString& path)
{
    return path.startsWith(kHome) ? '~' + path.mid(kHome.size()) : path;
}

// A made-up disk. Each entry is "path" for a plain file, "path*" for a program, "folder/!" for
// a folder the user may not write, or "link -> target"; "~" is the home folder. Folders are the
// ones the files lie in.
FileSystemView fakeDisk(const QStringList& entries, const QStringList& pathFolders)
{
    struct Disk {
        // A program is in files as well, so that it is found among its folder's names. An entry in
        // readOnly keeps its closing slash, since just the "!" is cut off, so canWrite knows the
        // folder by that spelling alone.
        QSet<QString> files, programs, readOnly;
        QHash<QString, QString> links;
        QStringList path;
        // A link loop resolves to nothing.
        QString resolved(QString path) const
        {
            // Looks up whole paths, so a link in the middle of a path is not followed. The path
            // that comes out need not be on the disk. A link to itself is followed 41 times and
            // then given up.
            for (int hops = 0; links.contains(path); ++hops) {
                if (hops > 40)
                    return {};
                path = links.value(path);
            }
            return path;
        }
        bool isExecutable(const QString& path) const { return programs.contains(resolved(path)); }
    };
    // Shared by the functions returned below, so the disk lives as long as any copy of the view.
    auto disk = std::make_shared<Disk>();
    for (const QString& entry : entries) {
        // The arrow is looked for first, before the endings are. "~/bin/q3map2 ->
        // ~/netradiant/q3map2.x86_64" is cut before and after the four signs of the arrow, and the
        // home folder is put in on both sides.
        if (const int arrow = entry.indexOf(" -> "); arrow >= 0)
            disk->links.insert(expanded(entry.left(arrow)), expanded(entry.mid(arrow + 4)));
        else if (entry.endsWith("/!"))
            disk->readOnly << expanded(entry.chopped(1));
        else if (entry.endsWith('*'))
            disk->files << *disk->programs.insert(expanded(entry.chopped(1)));
        else
            disk->files << expanded(entry);
    }
    for (const QString& folder : pathFolders)
        disk->path << expanded(folder);
    return {
        .isExecutable = [disk](const QString& path) { return disk->isExecutable(path); },
        .fileNames =
            [disk](const QString& folder) {
                // The closing slash keeps "/opt/quake3" from taking in files of a folder such as
                // "/opt/quake30".
                const QString prefix = folder.endsWith('/') ? folder : folder + '/';
                QStringList names;
                // Links are listed by their own names beside the files. The names come from a set,
                // in no fixed order, so the finder cannot lean on one.
                for (const QString& path :
                    disk->files + QSet<QString>(disk->links.keyBegin(), disk->links.keyEnd())) {
                    const QString name = path.mid(prefix.size());
                    // A name with a slash left in it lies deeper down and is not this folder's. A
                    // link counts if the file at its end is on the disk.
                    if (path.startsWith(prefix) && !name.contains('/')
                        && disk->files.contains(disk->resolved(path)))
                        names << name;
                }
                return names;
            },
        .findOnPath =
            [disk](const QString& name) {
                // The first folder that has the program wins, as on a real PATH, and the path
                // given back is the link's own and not its target.
                for (const QString& folder : disk->path)
                    if (disk->isExecutable(folder + '/' + name))
                        return folder + '/' + name;
                return QString();
            },
        .resolved = [disk](const QString& path) { return disk->resolved(path); },
        .homeDir = kHome,
        .canWrite = [disk](const QString& folder) { return !disk->readOnly.contains(folder); },
        .leadsNowhere =
            [disk](const QString& path) {
                // Links are stored without a closing slash, while game folders are named with one.
                const QString link = path.endsWith('/') ? path.chopped(1) : path;
                // Here just a loop leads nowhere. A link to a path that is not on the disk still
                // resolves to that path and is not reported.
                return disk->links.contains(link) && disk->resolved(link).isEmpty();
            },
    };
}

std::string shown(const std::optional<Found>& found)
{
    return found ? (shortened(found->path) + " (" + found->where + ")").toStdString() : "";
}

std::string shown(const std::optional<InstalledGame>& game)
{
    if (!game)
        return "";
    // Engine and data go through the other shown, which adds where each was found, so a layout
    // checks the reason along with the path.
    return game->name.toStdString() + " " + shortened(game->gameFolder).toStdString() + " "
        + game->base.toStdString() + ", " + shown(game->engine) + ", " + shown(game->data);
}

// One made-up disk and what must come of it. An entry that leaves out the game or a compiler
// expects that none is proposed.
struct Layout {
    const char* what;
    QStringList disk;
    QStringList path = { "/usr/bin" };
    // "name gameFolder base, engine (where), data (where)"; empty for no game.
    std::string game = "";
    std::string map = "";
    std::string bot = "";
};

// The near misses matter as much as the finds. In "~/quake3" the plain "q3map2" has no star and is
// no program, so "q3map2.x86_64" is taken, and "PAK0.PK3" counts in capitals. A pk3 beside the
// base folder or deeper in "maps" does not make game data. Where several fit, the order is fixed:
// Quake3e before ioquake3 in one folder, the openarena package before the ioquake3 one, and that
// before a hand install.
const Layout kLayouts[] = {
    {
        .what = "the openarena package, compilers on PATH",
        .disk
        = { "/usr/games/openarena*", "/usr/games/openarena-server*", "/usr/lib/openarena/baseoa/pak0.pk3",
            "/usr/lib/openarena/baseoa/pak6-patch088.pk3", "/usr/bin/q3map2*", "/usr/bin/mbspc*" },
        .game = "OpenArena ~/.openarena/ baseoa, /usr/games/openarena (the openarena package), "
                "/usr/lib/openarena/ (the openarena package)",
        .map = "/usr/bin/q3map2 (on PATH)",
        .bot = "/usr/bin/mbspc (on PATH)",
    },
    {
        .what = "the ioquake3 package with the Quake III data",
        .disk = { "/usr/lib/ioquake3/ioquake3*", "/usr/share/games/quake3/baseq3/pak0.pk3",
            "~/.q3a/baseq3/q3config.cfg" },
        .game = "ioquake3 ~/.q3a/ baseq3, /usr/lib/ioquake3/ioquake3 (the ioquake3 package), "
                "/usr/share/games/quake3/ (the Quake III data package)",
    },
    {
        .what = "Quake3e in ~/quake3, compilers in the game folder",
        .disk = { "~/quake3/ioquake3.x86_64*", "~/quake3/quake3e.x64*", "~/quake3/baseq3/PAK0.PK3",
            "~/quake3/q3map2", "~/quake3/q3map2.x86_64*", "~/quake3/bspc*" },
        .game = "Quake3e ~/quake3/ baseq3, ~/quake3/quake3e.x64 (under ~/quake3), ~/quake3/ (under ~/quake3)",
        .map = "~/quake3/q3map2.x86_64 (in the game folder)",
        .bot = "~/quake3/bspc (in the game folder)",
    },
    {
        .what = "a hand install outside the home folder writes to ~/.q3a",
        .disk = { "/opt/quake3/ioquake3.x86_64*", "/opt/quake3/baseq3/pak0.pk3", "/opt/quake3/q3map2*",
            "/opt/quake3/mbspc*", "/usr/bin/mbspc*" },
        .game = "ioquake3 ~/.q3a/ baseq3, /opt/quake3/ioquake3.x86_64 (under /opt/quake3), "
                "/opt/quake3/ (under /opt/quake3)",
        .map = "/opt/quake3/q3map2 (beside the game)",
        .bot = "/usr/bin/mbspc (on PATH)",
    },
    {
        .what = "~/.q3a with its own pk3s, the engine on PATH",
        .disk = { "~/.q3a/baseq3/pak0.pk3", "/usr/local/games/quake3e*" },
        .path = { "/usr/bin", "/usr/local/games" },
        .game = "Quake3e ~/.q3a/ baseq3, /usr/local/games/quake3e (on PATH), ~/.q3a/ (under ~/.q3a)",
    },
    {
        .what = "~/.openarena with its own pk3s, the packaged engine",
        .disk = { "/usr/games/openarena*", "~/.openarena/baseoa/pak0.pk3" },
        .game = "OpenArena ~/.openarena/ baseoa, /usr/games/openarena (the openarena package), "
                "~/.openarena/ (under ~/.openarena)",
    },
    { .what = "nothing installed", .disk = {} },
    {
        .what = "engines without pk3 files",
        .disk = { "/usr/games/openarena*", "/usr/lib/openarena/pak0.pk3", "/usr/lib/ioquake3/ioquake3*",
            "/usr/share/games/quake3/baseq3/pak0.txt", "~/.q3a/baseq3/q3config.cfg", "~/quake3/quake3e*",
            "~/quake3/baseq3/maps/x.pk3" },
    },
    {
        .what = "pk3 files without an engine",
        .disk = { "/usr/share/games/quake3/baseq3/pak0.pk3", "~/quake3/baseq3/pak0.pk3" },
    },
    {
        .what = "the bot compiler beside the linked map compiler",
        .disk = { "~/bin/q3map2 -> ~/netradiant/q3map2.x86_64", "~/netradiant/q3map2.x86_64*",
            "~/netradiant/mbspc.x86_64*" },
        .path = { "~/bin" },
        .map = "~/bin/q3map2 (on PATH)",
        .bot = "~/netradiant/mbspc.x86_64 (beside q3map2)",
    },
    {
        .what = "the map compiler beside the linked bot compiler",
        .disk = { "/usr/local/bin/mbspc -> /opt/tools/mbspc", "/opt/tools/mbspc*", "/opt/tools/q3map2*" },
        .path = { "/usr/local/bin" },
        .map = "/opt/tools/q3map2 (beside mbspc)",
        .bot = "/usr/local/bin/mbspc (on PATH)",
    },
    {
        .what = "the openarena package before the ioquake3 package",
        .disk = { "/usr/games/quake3*", "/usr/share/games/quake3/baseq3/pak0.pk3", "/usr/games/openarena*",
            "/usr/share/games/openarena/baseoa/pak0.pk3" },
        .game = "OpenArena ~/.openarena/ baseoa, /usr/games/openarena (the openarena package), "
                "/usr/share/games/openarena/ (the openarena package)",
    },
    {
        .what = "the ioquake3 package before a hand install",
        .disk = { "~/quake3/quake3e*", "~/quake3/baseq3/pak0.pk3", "/usr/lib/ioquake3/ioquake3*",
            "/usr/games/quake3*", "/usr/share/games/quake3/baseq3/pak0.pk3" },
        .game = "ioquake3 ~/.q3a/ baseq3, /usr/lib/ioquake3/ioquake3 (the ioquake3 package), "
                "/usr/share/games/quake3/ (the Quake III data package)",
    },
    {
        .what = "a player's folder that is a link to itself is not proposed",
        .disk
        = { "/usr/games/openarena*", "/usr/lib/openarena/baseoa/pak0.pk3", "~/.openarena -> ~/.openarena" },
        .game = "OpenArena  baseoa, /usr/games/openarena (the openarena package), "
                "/usr/lib/openarena/ (the openarena package)",
    },
    {
        .what = "a hand install in the home folder that the user may not write plays from ~/.q3a",
        .disk = { "~/quake3/quake3e*", "~/quake3/baseq3/pak0.pk3", "~/quake3/!" },
        .game = "Quake3e ~/.q3a/ baseq3, ~/quake3/quake3e (under ~/quake3), ~/quake3/ (under ~/quake3)",
    },
    {
        .what = "a hand install in ~/.q3a before ~/.openarena's own data",
        .disk = { "/usr/games/openarena*", "~/.openarena/baseoa/pak0.pk3", "~/.q3a/quake3*",
            "~/.q3a/baseq3/pak0.pk3" },
        .game = "Quake III Arena ~/.q3a/ baseq3, ~/.q3a/quake3 (under ~/.q3a), ~/.q3a/ (under ~/.q3a)",
    },
};

} // namespace

TEST(InstalledGames, ProposesWhatEachLayoutHolds)
{
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.what);
        const Proposal proposal = proposeInstalled(fakeDisk(layout.disk, layout.path));
        // The folder the game plays from may differ from the one its data lies in: the package's
        // data stays in "/usr/lib/openarena/" while the game folder is "~/.openarena/".
        EXPECT_EQ(shown(proposal.game), layout.game);
        // One on PATH comes before one beside the game. Failing that, the real place of the other
        // compiler's link is searched: "~/bin/q3map2" leads to "~/netradiant", where
        // "mbspc.x86_64" is found.
        EXPECT_EQ(shown(proposal.mapCompiler), layout.map);
        EXPECT_EQ(shown(proposal.botCompiler), layout.bot);
    }
}

TEST(InstalledGames, AReadOnlyGameFolderFromOutsideBecomesTheGameDataOfThePlayersFolder)
{
    const FileSystemView disk = fakeDisk({ "/usr/lib/openarena/baseoa/pak0.pk3", "/srv/oa/baseoa/pak0.pk3",
                                             "/srv/oa/!", "/srv/q3/baseq3/pak0.pk3", "/srv/q3/!" },
        {});
    // The folders under "/usr/share/games" are not on this disk, so they are known by their path
    // alone, with no slash or two at the end made into one. "/srv/oa/" is judged by its contents
    // instead: it is read-only and holds "baseoa", so the player's folder is "~/.openarena/".
    // Where the folder stays as named, no game data is split off.
    const struct {
        const char* folder;
        const char *game, *data; // "~" is the home folder
    } cases[] = {
        // The packages' folders, whoever may write them (root may).
        { "/usr/lib/openarena/", "~/.openarena/", "/usr/lib/openarena/" },
        { "/usr/share/games/openarena//", "~/.openarena/", "/usr/share/games/openarena/" },
        { "/usr/share/games/quake3", "~/.q3a/", "/usr/share/games/quake3/" },
        // A folder the user may not write, by the base it holds.
        { "/srv/oa/", "~/.openarena/", "/srv/oa/" },
        { "/srv/q3/", "~/.q3a/", "/srv/q3/" },
        // What the user may write, or what is not there, stays as named.
        { "~/quake3/", "~/quake3/", "" },
        { "/games/q3/", "/games/q3/", "" },
        { "", "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const GameFolders folders = writableGameFolders(expanded(c.folder), disk);
        EXPECT_EQ(shortened(folders.game), c.game);
        EXPECT_EQ(shortened(folders.data), c.data);
    }
}

TEST(InstalledGames, DescribesEachProposedValueOnALine)
{
    EXPECT_EQ(describe({}), "");
    // Just the values that are there get a line, and without a game there is no "Found" line
    // either.
    EXPECT_EQ(describe({ .botCompiler = Found { "/usr/bin/mbspc", "on PATH" } }),
        "Bot-file compiler: /usr/bin/mbspc (on PATH)");
    const Proposal all {
        .game = InstalledGame { "OpenArena", "/home/player/.openarena/", "baseoa",
            { "/usr/games/openarena", "the openarena package" },
            { "/usr/lib/openarena/", "the openarena package" } },
        .mapCompiler = Found { "/usr/bin/q3map2", "on PATH" },
        .botCompiler = Found { "/usr/bin/mbspc", "beside q3map2" },
    };
    // The places found carry their reason in brackets; the game folder and base folder have none.
    // The last line has no line end.
    EXPECT_EQ(describe(all).toStdString(),
        "Found OpenArena.\n"
        "Game folder: /home/player/.openarena/\n"
        "Base folder: baseoa\n"
        "Location of the game: /usr/games/openarena (the openarena package)\n"
        "Game data: /usr/lib/openarena/ (the openarena package)\n"
        "Map compiler: /usr/bin/q3map2 (on PATH)\n"
        "Bot-file compiler: /usr/bin/mbspc (beside q3map2)");
}

namespace {

// Points a variable elsewhere for one test.
class ScopedEnv {
public:
    // The old value is read in the initialisers, before the body overwrites it. The name is kept
    // as a pointer and must outlive the object, as a literal does.
    ScopedEnv(const char* name, const QString& value)
        : m_name(name)
        , m_old(qgetenv(name))
        , m_had(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, QFile::encodeName(value));
    }
    // A variable that was not set is removed again, because one set to nothing is not the same as
    // one not set.
    ~ScopedEnv() { m_had ? qputenv(m_name, m_old) : qunsetenv(m_name); }

private:
    const char* m_name;
    QByteArray m_old;
    bool m_had;
};

void makeFile(const QString& path, bool program)
{
    // Makes the folders above as well, so tests can name a deep path at once.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    // Without this the file is an ordinary one its owner may not run, which the finder must pass
    // over.
    if (program)
        file.setPermissions(file.permissions() | QFile::ExeOwner);
}

} // namespace

TEST(InstalledGames, TheRealDiskTellsReadOnlyFoldersAndLinksToNothingEvenToRoot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const FileSystemView disk = realFileSystem();
    const QString data = dir.filePath("data"), loop = dir.filePath("loop"), gone = dir.filePath("gone");
    QDir().mkpath(data + "/baseoa");
    EXPECT_TRUE(disk.canWrite(data));
    // The owner may still read and enter the folder but not write it. Root could write there all
    // the same, so canWrite has to go by the mode and not by whether a write would work.
    ASSERT_TRUE(QFile::setPermissions(data, QFile::ReadOwner | QFile::ExeOwner));
    EXPECT_FALSE(disk.canWrite(data + "/")) << "its mode refuses writing";
    // A folder's own mode counts, not that of the one above it.
    EXPECT_TRUE(disk.canWrite(data + "/baseoa"));
    // A folder that is not there yet counts as one that can be written.
    EXPECT_TRUE(disk.canWrite(dir.filePath("not-yet")));
    ASSERT_TRUE(QFile::link(loop, loop));
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), gone));
    // With a closing slash too, as game folders are named with one.
    EXPECT_TRUE(disk.leadsNowhere(loop + "/"));
    // The link is in the middle of the path here, and the path still leads nowhere because the
    // link's target is missing.
    EXPECT_TRUE(disk.leadsNowhere(gone + "/baseoa"));
    EXPECT_FALSE(disk.leadsNowhere(data + "/"));
    // A path that is just missing is no link to nothing; a folder can still be made there.
    EXPECT_FALSE(disk.leadsNowhere(dir.filePath("not-yet/")));
    // Gives the right to write back, without which the temporary folder could not be emptied at
    // the end.
    QFile::setPermissions(data, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(InstalledGames, FindsThemOnTheRealDisk)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The temporary folder may itself be reached through a link; the resolved path keeps the
    // comparisons below from depending on that.
    const QString root = QFileInfo(dir.path()).canonicalFilePath();
    const QString game = root + "/home/quake3/";
    // The base folder is a link, as the openarena package has it.
    makeFile(root + "/data/baseq3/pak0.pk3", false);
    // The folder must be there before the link can be made in it.
    QDir().mkpath(game);
    ASSERT_TRUE(QFile::link(root + "/data/baseq3", game + "baseq3"));
    makeFile(game + "ioquake3.x86_64", true);
    // Would be chosen before ioquake3 if it could be run, so the result also shows that the right
    // to run is checked on the real disk.
    makeFile(game + "quake3e", false);
    // An editor's map compiler linked into PATH, its bot compiler left beside it; a bot
    // compiler on PATH that may not run does not count.
    makeFile(root + "/editor/q3map2.x86_64", true);
    makeFile(root + "/editor/mbspc.x86_64", true);
    QDir().mkpath(root + "/bin");
    ASSERT_TRUE(QFile::link(root + "/editor/q3map2.x86_64", root + "/bin/q3map2"));
    makeFile(root + "/bin/mbspc", false);
    const ScopedEnv home("HOME", root + "/home");
    const ScopedEnv path("PATH", root + "/bin");

    // The view carries the home folder as a value, so it is made after HOME has been changed. Both
    // variables stay changed until the test ends.
    const Proposal proposal = proposeInstalled(realFileSystem());
    EXPECT_EQ(shown(proposal.mapCompiler), (root + "/bin/q3map2 (on PATH)").toStdString());
    EXPECT_EQ(shown(proposal.botCompiler), (root + "/editor/mbspc.x86_64 (beside q3map2)").toStdString());
    // A game installed on this machine by a package comes before the one made here.
    for (const char* system :
        { "/usr/lib/openarena/", "/usr/share/games/openarena/", "/usr/share/games/quake3/" })
        if (QFileInfo::exists(QString::fromLatin1(system)
                + (QByteArray(system).contains("quake3") ? "baseq3" : "baseoa"))) {
            ASSERT_TRUE(proposal.game);
            EXPECT_TRUE(proposal.game->data.path.startsWith("/usr/")) << shown(proposal.game);
            // The data stays where the package put it, but the game folder must follow the changed
            // HOME.
            EXPECT_EQ(proposal.game->gameFolder,
                root + "/home/" + (proposal.game->base == "baseoa" ? ".openarena/" : ".q3a/"));
            // With a packaged game present, the expectation below for the hand install does not
            // apply.
            return;
        }
    // The paths are whole, while the reason names the folder by "~", which is the changed HOME
    // here.
    EXPECT_EQ(shown(proposal.game),
        "ioquake3 " + game.toStdString() + " baseq3, " + game.toStdString()
            + "ioquake3.x86_64 (under ~/quake3), " + game.toStdString() + " (under ~/quake3)");
}
