// A build as a user makes it, with stand-in tools recording their arguments.
#include "ConsoleBuild.h"

using namespace tessark;
using namespace tessark::testing;

namespace {

// The tests click through the shell's own widgets, and the tools that run as a result append their
// name, working directory and arguments to one record file. SetUp() must come before start(),
// because makeGame() stores the paths and creates the launcher that start() hands to the shell.
// The tools run in other processes, so each test waits for a record entry or a window before it
// compares results.
struct EndToEnd : ConsoleBuild {
    void SetUp() override
    {
        // The game folder and the maps folder hold a blank and a non-ASCII letter.
        makeGame("Quake 3 Ä",
            { { "q3map.exe", TESSARK_STANDIN }, { "bspc.exe", TESSARK_STANDIN },
                { "quake3.exe", TESSARK_STANDIN } });
        // Needs makeGame() first, which sets rig.maps and creates that folder.
        rig.touch(rig.maps + "/dm1.map");
    }
};

} // namespace

TEST_F(EndToEnd, BuildRunsEveryStageThroughTheConsoleAndLogsTheirOutput)
{
    auto& app = start();
    ASSERT_TRUE(rig.mainShown());
    app.windows().mainWindow().mapList()->setCurrentRow(0);
    app.windows().frame().button(shell::ToolbarButton::Build)->trigger(); // the toolbar's "Build"
    ASSERT_TRUE(rig.presenter.shown.empty()) << rig.presenter.texts().join("|").toStdString();
    // The game line is the script's last, so its entry means the earlier stages have already
    // recorded theirs.
    ASSERT_TRUE(waitFor("== quake3.exe", record)) << textOf(terminalLog).toStdString();

    const QString map = rig.maps + "/dm1.map", bsp = rig.maps + "/dm1.bsp",
                  cwd = "cwd: " + rig.dir.filePath("Quake 3 Ä");
    // Compiling takes the .map, while -vis, -light and -bsp2aas take the .bsp; the game gets the
    // bare name dm1. The bspc and game entries come from the Basicaas and Runq3 settings stored by
    // makeGame().
    const QString expected = "== q3map.exe\n" + cwd + "\narg: " + map + "\n" + "== q3map.exe\n" + cwd
        + "\narg: -vis\narg: " + bsp + "\n" + "== q3map.exe\n" + cwd + "\narg: -light\narg: " + bsp + "\n"
        + "== bspc.exe\n" + cwd + "\narg: -bsp2aas\narg: " + bsp + "\n" + "== quake3.exe\n" + cwd
        + "\narg: +set\narg: g_gametype\narg: 0\narg: +set\narg: sv_pure\narg: 0\n"
          "arg: +set\narg: bot_enable\narg: 1\narg: +devmap\narg: dm1\n";
    EXPECT_EQ(textOf(record), expected);
    // The three stage lines log into junk.txt; the bot and game lines do not.
    EXPECT_EQ(textOf(rig.game + "junk.txt"),
        "q3map.exe stand-in, 1 arguments\nq3map.exe: done with " + map
            + "\nq3map.exe stand-in, 2 arguments\nq3map.exe: done with " + bsp
            + "\nq3map.exe stand-in, 2 arguments\nq3map.exe: done with " + bsp + "\n");
    const QString console = textOf(terminalLog);
    EXPECT_TRUE(console.contains("Press any key to continue . . .")) << console.toStdString();
    EXPECT_TRUE(console.contains("bspc.exe stand-in, 2 arguments")) << console.toStdString();

    // Play Map replaces the script with the game line alone.
    QFile::remove(record);
    app.windows().mainWindow().buildMenuItem(shell::BuildMenuItem::PlayMap)->trigger();
    // With the old record still there, the first build's quake3.exe entry would end this wait at
    // once.
    ASSERT_TRUE(waitFor("== quake3.exe", record));
    // The quotes around dm1 and the double blank exist only in the script; the shell's splitting
    // drops them, so the record above shows plain dm1.
    EXPECT_EQ(textOf(rig.game + "tessark.bat"),
        "\"" + rig.game
            + "quake3.exe\" +set g_gametype 0 +set sv_pure 0 "
              "+set bot_enable 1  +devmap \"dm1\"\r\n");
}

TEST_F(EndToEnd, BotFileDialogRunsBspcBat)
{
    auto& app = start();
    rig.touch(rig.maps + "/dm1.bsp");
    app.windows().mainWindow().botOptions()->click();
    auto& b = *app.windows().botFileDialog();
    // The .bsp was created after start(), so the list is read again before row 0 is picked.
    b.bspList->refresh();
    b.bspList->setCurrentRow(0);
    b.bsp2map->click();
    b.noliquids->setValue(1);
    b.buildButton->click();
    ASSERT_TRUE(waitFor("== bspc.exe", record)) << textOf(terminalLog).toStdString();
    // Only the tail is compared: the ticked option, then the mode, then the file.
    EXPECT_TRUE(textOf(record).endsWith("arg: -noliquids\narg: -bsp2map\narg: " + rig.maps + "/dm1.bsp\n"))
        << textOf(record).toStdString();
}

TEST_F(EndToEnd, BspInfoRunsTheCompilerAndShowsItsReportAsItIs)
{
    auto& app = start();
    rig.touch(rig.maps + "/dm1.bsp");
    app.windows().mainWindow().fileType()->setCurrentIndex(0); // "*.bsp"
    // Setting a combo box's index from code does not emit activated(), so the user's choice is
    // signalled by hand.
    emit app.windows().mainWindow().fileType()->activated(0);
    app.windows().mainWindow().mapList()->setCurrentRow(0);
    // Triggering a disabled action does nothing, so this fails here rather than as a timeout
    // below.
    ASSERT_TRUE(app.windows().frame().button(shell::ToolbarButton::BspInfo)->isEnabled());
    app.windows().frame().button(shell::ToolbarButton::BspInfo)->trigger();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return app.windows().reportViewer() && app.windows().reportViewer()->isVisible(); }, 10000));
    EXPECT_EQ(textOf(record),
        "== q3map.exe\ncwd: " + rig.dir.filePath("Quake 3 Ä") + "\narg: -info\narg: " + rig.maps
            + "/dm1.bsp\n");
    const QString report = textOf(rig.game + "info.txt");
    EXPECT_TRUE(report.contains("entities, brushes, planes: 1, 2, 3\n   \"quoted, text\"  end\n"))
        << report.toStdString();
    // Quotes, leading blanks and double blanks must reach the viewer unchanged.
    EXPECT_EQ(app.windows().reportViewer()->textView->toPlainText(), report);
    // The main window stays blocked until the report is closed.
    EXPECT_FALSE(app.windows().mainWindow().isEnabled());
    app.windows().reportViewer()->closeButton->click();
    EXPECT_TRUE(app.windows().mainWindow().isEnabled());
}
