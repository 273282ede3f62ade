// A new user's first session, from no store at all, against the sessions that follow it.
#include "BuildRig.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tessark;
using namespace tessark::testing;

namespace {

// The first run's settings dialog filled through its choosers, as a user does, and confirmed.
void confirmFirstRunPaths(Rig& rig)
{
    auto& d = rig.app->windows().pathsDialog();
    // A folder dialog may hand the folder back with its own closing separator.
    rig.chooser.folders.push_back(rig.game);
    rig.chooser.files = { rig.game + "q3map.exe", rig.game + "bspc.exe" };
    d.chooseGameFolderButton->click();
    d.chooseMapCompilerButton->click();
    d.chooseBotCompilerButton->click();
    d.okButton->click();
}

} // namespace

TEST(FirstRun, TheFirstSessionsGameLineIsTheOneEveryLaterSessionWrites)
{
    Rig rig;
    rig.touch(rig.maps + "/dm1.map");
    ASSERT_FALSE(QFileInfo::exists(rig.store->file()));
    rig.start();
    ASSERT_TRUE(rig.settingsDialogShown());
    confirmFirstRunPaths(rig);
    ASSERT_TRUE(rig.mainShown()) << rig.presenter.texts().join("|").toStdString();
    EXPECT_EQ(rig.stored("MAIN", "Quake3path"), rig.game) << "no doubled separator";

    const auto playDm1 = [&] {
        EXPECT_TRUE(rig.app->windows().mainWindow().mapList()->setFileName("dm1.map").ok());
        rig.app->toolbarClicked(shell::ToolbarButton::PlayMap);
        return bytesOf(rig.game + "tessark.bat");
    };
    const QByteArray first = playDm1();
    rig.app->unloadMainWindow();
    rig.start();
    ASSERT_TRUE(rig.mainShown());
    const QByteArray later = playDm1();
    EXPECT_EQ(first, later);
    EXPECT_EQ(later,
        "\"" + rig.game.toLocal8Bit()
            + "quake3.exe\" +set g_gametype 0 +set sv_pure 0 +set bot_enable 1  "
              "+devmap \"dm1\"\r\n");
}

TEST(FirstRun, ANewStoreStopsAtAFailingStageAndAStoredFileKeepsItsChoice)
{
    struct Case {
        const char* name;
        const char* stored; // StopOnError in a file holding the paths; nullptr: no file at all
        bool automation;
        bool checked;
    } cases[] = {
        { .name = "no file", .stored = nullptr, .automation = false, .checked = true },
        { .name = "no file, started by the editor", .stored = nullptr, .automation = true, .checked = true },
        { .name = "a file without the key", .stored = "", .automation = false, .checked = false },
        { .name = "a file without the key, started by the editor",
            .stored = "",
            .automation = true,
            .checked = false },
        { .name = "a file saying False", .stored = "False", .automation = false, .checked = false },
        { .name = "a file saying True", .stored = "True", .automation = false, .checked = true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        if (c.stored) {
            rig.seedPaths();
            if (*c.stored) {
                EXPECT_TRUE(rig.store->saveSetting("MAIN", "StopOnError", c.stored).ok());
            }
        }
        auto& app = rig.start(c.automation);
        EXPECT_EQ(app.windows().mainWindow().action(shell::MenuAction::StopOnError)->isChecked(), c.checked);
        // The rest of a new store's first-run values stay as built.
        EXPECT_TRUE(app.windows()
                        .mainWindow()
                        .modeButton(settings::Stage::Bsp, settings::StageMode::Normal)
                        ->isChecked());
        EXPECT_TRUE(app.windows()
                        .mainWindow()
                        .modeButton(settings::Stage::Light, settings::StageMode::Normal)
                        ->isChecked());
        if (c.stored)
            continue;
        EXPECT_EQ(app.windows().mainWindow().pauseBox(settings::Stage::Light)->value(), 1);
        // The first save of the new store writes it, so that the next start reads it.
        if (c.automation) {
            app.openGameDialog();
            app.windows().gameDialog().okButton->click();
        } else {
            confirmFirstRunPaths(rig);
        }
        EXPECT_EQ(rig.stored("MAIN", "StopOnError"), "True");
        rig.app.reset();
        EXPECT_TRUE(rig.start(c.automation)
                        .windows()
                        .mainWindow()
                        .action(shell::MenuAction::StopOnError)
                        ->isChecked());
    }
}
