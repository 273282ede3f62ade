// A game installed as a package: proposed in the first run's settings, played from the player's
// own folder, compiled with the installed data.
#include "BuildRig.h"
#include "FakeProgram.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace tessark;
using namespace tessark::testing;

namespace {

} // namespace

// One installation is followed from the proposal through OK, a build and a play to a restart. The
// player's folder and the installed data are separate trees: maps and the script go to the first,
// while the engine and the game data stay in the second.
TEST(InstalledGame, TheFirstRunProposesItAndTheBuildAndThePlayUseItsDataAndEngine)
{
    Rig rig;
    const QString root = rig.dir.path();
    const QString data = root + "/usr/lib/openarena/", home = root + "/home/.openarena/";
    const QString engine = root + "/usr/games/openarena", q3map2 = root + "/usr/bin/q3map2";
    QDir().mkpath(data + "baseoa");
    rig.touch(data + "baseoa/pak0.pk3");
    writeProgram(engine, "exit 0\n");
    writeProgram(q3map2,
        "printf 'Common Options:\\n  -fs_basepath <path>  base\\n  -fs_basegame <gamename>  base game\\n"
        "\\nStages:\\n  -bsp  BSP\\n'\n");
    writeProgram(root + "/usr/bin/mbspc", "exit 0\n");
    // Set before the start, because the settings dialog is already filled from it when it first
    // appears.
    rig.findInstalled = [&] {
        return platform::Proposal { .game = platform::InstalledGame { .name = "OpenArena",
                                        .gameFolder = home,
                                        .base = "baseoa",
                                        .engine = { engine, "the openarena package" },
                                        .data = { data, "the openarena package" } },
            .mapCompiler = platform::Found { q3map2, "on PATH" },
            .botCompiler = platform::Found { root + "/usr/bin/mbspc", "on PATH" } };
    };
    auto& app = rig.start();
    ASSERT_TRUE(rig.settingsDialogShown());
    auto& d = app.windows().pathsDialog();
    EXPECT_EQ(d.gameFolder->text(), home);
    EXPECT_EQ(d.gameProgram->text(), engine);
    EXPECT_EQ(d.gameData->text(), data);
    EXPECT_EQ(d.mapCompiler->text(), q3map2);
    EXPECT_EQ(d.noteOf(d.gameProgram)->text(), "Found: the openarena package");
    EXPECT_EQ(d.noteOf(d.mapCompiler)->text(), "Found: on PATH");
    EXPECT_EQ(d.foundLine->text(), "Found OpenArena: check the fields and press OK.");
    EXPECT_TRUE(d.okButton->isEnabled());
    // What the user typed is never replaced by a proposal.
    d.gameData->setText("/mine/");
    d.propose(rig.findInstalled());
    EXPECT_EQ(d.gameData->text(), "/mine/");
    // Put back because OK stores what the field holds, and the stored value and the build line are
    // compared with the installed folder.
    d.gameData->setText(data);

    // The player's folder has no maps folder before the game ever ran: OK makes it.
    d.okButton->click();
    ASSERT_TRUE(rig.mainShown()) << rig.presenter.texts().join("|").toStdString();
    const QString maps = home + "baseoa/maps";
    EXPECT_TRUE(QFileInfo(maps).isDir());
    EXPECT_EQ(app.windows().mainWindow().mapList()->path(), maps);
    EXPECT_EQ(rig.stored("MAIN", "GameExe"), engine);
    EXPECT_EQ(rig.stored("MAIN", "GameData"), data);

    rig.touch(maps + "/box.map");
    // The file was made after the list was filled, and a name can be selected only once the list
    // has it.
    app.windows().mainWindow().mapList()->refresh();
    ASSERT_TRUE(app.windows().mainWindow().mapList()->setFileName("box.map").ok());
    // Makes the build's script end with a run of the game, which is the line looked for after the
    // compiler's.
    app.windows().mainWindow().runGameAfterBuild()->setValue(1);
    app.toolbarClicked(shell::ToolbarButton::Build);
    // Written once the compiler, asked since the OK, has answered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(home + "tessark.bat"); }, 5000));
    ASSERT_TRUE(rig.presenter.shown.empty()) << rig.presenter.texts().join("|").toStdString();
    const QString script = QString::fromLocal8Bit(bytesOf(home + "tessark.bat"));
    // The compiler gets two base paths, the installed data first and the player's folder second,
    // each with its closing slash. The map follows directly, with no stage options between.
    const QString compiler = "\"" + q3map2 + "\" -fs_basepath \"" + data + "\" -fs_basepath \"" + home
        + "\" -fs_basegame \"baseoa\" ";
    EXPECT_TRUE(script.startsWith(compiler + "\"" + maps + "/box.map\"\r\n")) << script.toStdString();
    // The home path loses its closing slash here: the folder stored as ".openarena/" is handed to
    // the engine as ".openarena".
    const QString game
        = "\"" + engine + "\" +set fs_homepath \"" + root + "/home/.openarena\" +set g_gametype 0";
    EXPECT_TRUE(script.contains("\r\n" + game)) << script.toStdString();
    // Play writes the same script file anew, so it now begins with the game's line and no compiler
    // call is left before it.
    app.toolbarClicked(shell::ToolbarButton::PlayMap);
    EXPECT_TRUE(bytesOf(home + "tessark.bat").startsWith(game.toLocal8Bit()));

    // A restart reads it all back.
    app.unloadMainWindow();
    auto& again = rig.start();
    ASSERT_TRUE(rig.mainShown());
    EXPECT_EQ(again.model().gameExePath(), engine);
    EXPECT_EQ(again.model().baseFolder(), "baseoa");
    EXPECT_EQ(again.windows().mainWindow().mapList()->path(), maps);
}

// A second base folder with maps must not draw an existing setup away from baseq3.
TEST(InstalledGame, AGameFolderWithBaseq3MapsStaysBaseq3AndItsQuake3Exe)
{
    BuildRig rig;
    // Made while the program runs, so the restart below is the first to meet it.
    QDir().mkpath(rig.game + "baseoa/maps");
    rig.app.unloadMainWindow();
    auto& again = rig.Rig::start();
    EXPECT_EQ(again.model().baseFolder(), "baseq3");
    EXPECT_EQ(again.model().gameExePath(), rig.game + "quake3.exe");
    // No engine was stored: the path above is the game folder with quake3.exe added, and the
    // setting stays empty.
    EXPECT_EQ(rig.stored("MAIN", "GameExe"), "");
}
