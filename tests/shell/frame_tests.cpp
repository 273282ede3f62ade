// The frame's size and tray rules, BSP information, the log view, help and about.
#include "Fakes.h"
#include "shell/FrameRules.h"

#include <QImage>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tessark;
using namespace tessark::testing;
using shell::FrameState;

// The window state is looked at first, then the tray option, the selected map and the tray itself.
// A maximized frame goes back to normal whatever the other three say. A minimized one goes to the
// tray only when the option, a map and a tray are all there. With the option and a tray but no
// map, it is set back to normal and the message is asked for.
TEST(FrameRules, ResizeTable)
{
    struct Case {
        bool toTray;
        FrameState state;
        bool map, tray;
        shell::ResizeActions expect;
    } cases[] = {
        { true, FrameState::Maximized, true, true, { .setNormal = true } },
        { false, FrameState::Maximized, false, true, { .setNormal = true } },
        { true, FrameState::Normal, false, true, { .snapSize = true, .hideTrayItems = true } },
        { false, FrameState::Normal, true, true, { .snapSize = true } },
        { true, FrameState::Minimized, false, true, { .setNormal = true, .noMapMessage = true } },
        { true, FrameState::Minimized, true, true, { .toTray = true } },
        { true, FrameState::Minimized, true, false, {} }, // no tray: stays on the task bar
        { false, FrameState::Minimized, true, true, {} },
    };
    // A row names only the actions it expects, and the flags it leaves out count as false. The
    // tuples therefore also catch an action too many. A flag added to ResizeActions has to be
    // added to both tuples, or a wrong value in it goes unnoticed.
    for (const Case& c : cases) {
        const auto a = shell::frameResized(c.toTray, c.state, c.map, c.tray);
        const auto& e = c.expect;
        EXPECT_EQ(std::tuple(a.setNormal, a.snapSize, a.hideTrayItems, a.noMapMessage, a.toTray),
            std::tuple(e.setNormal, e.snapSize, e.hideTrayItems, e.noMapMessage, e.toTray))
            << c.toTray << int(c.state) << c.map << c.tray;
    }
}

namespace {

// A rig whose program already runs with stored paths and one map, so row 0 of the map list is
// dm1.map and nothing is selected yet. The reference hides the app of Rig and belongs to the start
// made here. A test that starts again must use what that start returns.
struct FrameRig : Rig {
    shell::Vantrel& app;
    // The comma operator fixes the order: the paths and the map file have to exist before start()
    // reads them, and the reference can only be bound to what start() gives back.
    FrameRig()
        : app((seedPaths(), touch(maps + "/dm1.map"), start()))
    {
    }
    // True only when all three items are visible, so a false answer means at least one is hidden.
    // The visibility asked for is the item's own flag, which does not need the menu to be open.
    bool itemsShown() const
    {
        using enum shell::BuildMenuItem;
        const auto shown = [this](shell::BuildMenuItem item) {
            return app.windows().mainWindow().buildMenuItem(item)->isVisible();
        };
        return shown(Restore) && shown(Separator) && shown(Exit);
    }
};

} // namespace

// The same minimize call is made twice with the tray option on. Without a map it ends in the
// message and a normal frame, with one it ends in the tray. Restore then has to undo all of it.
TEST(Tray, MinimizeSendsToTrayAndRestoreBringsBack)
{
    FrameRig rig;
    auto& app = rig.app;
    EXPECT_TRUE(rig.itemsShown()) << "all six before the first resize with the tray option";
    app.windows().mainWindow().action(shell::MenuAction::MinimizeToTray)->setChecked(true);
    app.tray().minimizeFrame();
    EXPECT_EQ(rig.presenter.texts(), QStringList { "Please select a map file first." });
    EXPECT_FALSE(app.windows().frame().isMinimized());
    EXPECT_FALSE((app.tray().icon() && app.tray().icon()->isVisible()));
    // The frame is back to normal with the option on, which is the case in the resize table that
    // hides the tray items.
    EXPECT_FALSE(rig.itemsShown());

    app.windows().mainWindow().mapList()->setCurrentRow(0);
    app.tray().minimizeFrame();
    EXPECT_FALSE(app.windows().frame().isVisible());
    EXPECT_TRUE((app.tray().icon() && app.tray().icon()->isVisible()));
    EXPECT_TRUE(rig.itemsShown());

    app.buildMenuClicked(shell::BuildMenuItem::Restore);
    // Lets the window events left over from the restore be handled before the frame's state is
    // read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(app.windows().frame().isVisible());
    EXPECT_FALSE(app.windows().frame().isMinimized());
    EXPECT_FALSE((app.tray().icon() && app.tray().icon()->isVisible()));
    EXPECT_FALSE(rig.itemsShown());
}

TEST(Tray, WithoutATrayMinimizingStaysOnTheTaskBar)
{
    FrameRig rig;
    // The program is already running here, so this takes effect only if the tray is asked for when
    // the frame is minimized and not once at the start.
    rig.trayAvailable = false;
    rig.app.windows().mainWindow().action(shell::MenuAction::MinimizeToTray)->setChecked(true);
    rig.app.windows().mainWindow().mapList()->setCurrentRow(0);
    rig.app.tray().minimizeFrame();
    // Qt counts a minimized window as visible. Visible and minimized together therefore mean the
    // task bar, while a frame sent to the tray is not visible at all.
    EXPECT_TRUE(rig.app.windows().frame().isVisible());
    EXPECT_TRUE(rig.app.windows().frame().isMinimized());
    EXPECT_FALSE((rig.app.tray().icon() && rig.app.tray().icon()->isVisible()));
}

// One option minimizes the frame on a build and the other turns that minimize into the tray, so
// both are set. The map is needed twice: for the build itself, and because minimizing without one
// brings the message and no tray.
TEST(Tray, BuildWithBothOptionsGoesToTheTrayBeforeWriting)
{
    FrameRig rig;
    rig.app.windows().mainWindow().action(shell::MenuAction::MinimizeToTray)->setChecked(true);
    rig.app.windows().mainWindow().action(shell::MenuAction::MinimizeOnBuild)->setChecked(true);
    rig.app.windows().mainWindow().mapList()->setCurrentRow(0);
    rig.app.toolbarClicked(shell::ToolbarButton::Build);
    EXPECT_FALSE(rig.app.windows().frame().isVisible());
    EXPECT_TRUE((rig.app.tray().icon() && rig.app.tray().icon()->isVisible()));
    EXPECT_EQ(rig.launcher.launches.size(), 1u);
}

TEST(Tray, DoubleClickBuildsUnderTheGuard)
{
    FrameRig rig;
    auto& app = rig.app;
    // The icon keeps reporting while the message box is open: those messages are dropped.
    rig.presenter.whileShown = [&] { app.tray().trayMessage(shell::TrayEvent::DoubleClick); };
    // The hook sends a second double click from inside the message box that this one opens. If it
    // got through, it would open another box, whose hook would send the next. Exactly one text
    // shows that it was dropped.
    app.tray().trayMessage(shell::TrayEvent::DoubleClick);
    EXPECT_EQ(rig.presenter.texts(), QStringList { "Please select a MAP file to compile." });
    EXPECT_TRUE(rig.launcher.launches.empty());

    app.windows().mainWindow().mapList()->setCurrentRow(0);
    app.tray().trayMessage(shell::TrayEvent::Move); // a plain move does nothing
    app.tray().trayMessage(shell::TrayEvent::DoubleClick); // the guard was released: the icon still answers
    // One launch for two messages: the double click built and the move before it did not.
    ASSERT_EQ(rig.launcher.launches.size(), 1u);
    EXPECT_EQ(rig.launcher.launches[0].script, "tessark.bat");
    EXPECT_TRUE(QFile::exists(rig.game + "tessark.bat"));
}

TEST(Tray, RightClickPopsUpTheBuildMenuWithRestoreAsDefault)
{
    FrameRig rig;
    auto& app = rig.app;
    app.windows().mainWindow().mapList()->setCurrentRow(0);
    bool sawMenu = false;
    // The right click below does not return until the menu is closed, so the checks on the open
    // menu have to come from a timer that fires meanwhile. Closing the menu at the end is what
    // lets the test go on.
    QTimer::singleShot(50, [&] {
        QMenu* menu = app.windows().mainWindow().menu(shell::MainMenu::Build);
        sawMenu = menu->isVisible();
        EXPECT_EQ(
            menu->defaultAction(), app.windows().mainWindow().buildMenuItem(shell::BuildMenuItem::Restore));
        app.tray().trayMessage(shell::TrayEvent::DoubleClick); // dropped while the menu is open
        menu->close();
    });
    app.tray().trayMessage(shell::TrayEvent::RightButtonUp);
    // Still false if the right click returned without waiting on an open menu, as the timer would
    // not have fired yet.
    EXPECT_TRUE(sawMenu);
    // The double click sent while the menu was open started nothing. The one after it builds, so
    // the guard ends with the menu.
    EXPECT_TRUE(rig.launcher.launches.empty());
    app.tray().trayMessage(shell::TrayEvent::DoubleClick);
    EXPECT_EQ(rig.launcher.launches.size(), 1u);
}

// The main window is disabled from the click until the report is closed, across both the wait box
// and the viewer. A click without a selection must leave it enabled, since no later window would
// enable it again.
TEST(BspInfo, WaitBoxThenViewerWithTheReportAsItIs)
{
    FrameRig rig;
    auto& app = rig.app;
    app.toolbarClicked(shell::ToolbarButton::BspInfo);
    EXPECT_EQ(rig.presenter.texts(), QStringList { "Please select a BSP file to get info." });
    EXPECT_TRUE(app.windows().mainWindow().isEnabled());

    app.windows().mainWindow().mapList()->setCurrentRow(0);
    rig.launcher.output = "  12 models,  4512\r\nentities, brushes\r\n";
    app.toolbarClicked(shell::ToolbarButton::BspInfo);
    EXPECT_FALSE(app.windows().mainWindow().isEnabled());
    auto& wait = app.windows().infoWaitBox();
    EXPECT_TRUE(wait.isVisible());
    EXPECT_EQ(wait.windowTitle(), "Retrieving BSP info for dm1.map");
    EXPECT_EQ(wait.timer->interval(), 2000);
    // The wait box's timer runs for 2000 ms, so the limit of 5000 leaves room for it. The viewer
    // may not exist yet, hence the test for null before its visibility.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return app.windows().reportViewer() && app.windows().reportViewer()->isVisible(); }, 5000));
    EXPECT_FALSE(wait.isVisible());
    ASSERT_EQ(rig.launcher.runs.size(), 1u);
    const auto& run = rig.launcher.runs[0];
    EXPECT_EQ(run.program, rig.game + "q3map.exe");
    EXPECT_EQ(run.args, QStringList({ "-info", rig.maps + "/dm1.map" }));
    EXPECT_EQ(run.out, rig.game + "info.txt");
    auto* viewer = app.windows().reportViewer();
    EXPECT_EQ(viewer->windowTitle(), "BSP info for " + rig.maps + "/dm1.map");
    // The line ends come out as plain newlines, but the leading and doubled spaces and the commas
    // stay, so the columns of a report keep their place.
    EXPECT_EQ(viewer->textView->toPlainText(), "  12 models,  4512\nentities, brushes\n");
    // The wait box has gone, yet the window stays disabled: closing the viewer is what enables it.
    EXPECT_FALSE(app.windows().mainWindow().isEnabled());
    viewer->close(); // the close box
    EXPECT_TRUE(app.windows().mainWindow().isEnabled());
}

TEST(BspInfo, LogViewAndItsMissingFile)
{
    FrameRig rig;
    auto& app = rig.app;
    app.toolbarClicked(shell::ToolbarButton::ViewLog);
    EXPECT_EQ(rig.presenter.texts(), QStringList { "No junk.txt to view" });
    EXPECT_EQ(rig.presenter.shown[0].style, dialogs::Style::Plain);
    {
        // The inner block closes the file, which writes out its buffered text before the viewer
        // reads it.
        QFile f(rig.game + "junk.txt");
        f.open(QIODevice::WriteOnly);
        f.write("q3map: \"a, b\"\n");
    }
    app.toolbarClicked(shell::ToolbarButton::ViewLog);
    auto* viewer = app.windows().reportViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowTitle(), "junk.txt");
    EXPECT_EQ(viewer->textView->toPlainText(), "q3map: \"a, b\"\n");
    // Unlike the BSP report, the log leaves the main window usable while it is open.
    EXPECT_TRUE(app.windows().mainWindow().isEnabled());
    viewer->closeButton->click();
    EXPECT_TRUE(app.windows().mainWindow().isEnabled());
    EXPECT_TRUE(rig.launcher.runs.empty()) << "the log view runs nothing";
}

TEST(Help, ActivatesAnOpenWindowElseOpensTheFileElseSaysItIsMissing)
{
    FrameRig rig;
    QTemporaryDir program;
    rig.programFolder = program.path();
    // Started again so that the program runs with the new folder, which holds no help file yet.
    // The checks below use this start and not the rig's own reference.
    auto& app = rig.start();
    app.windows().mainWindow().action(shell::MenuAction::HelpContents)->trigger();
    app.windows().mainWindow().action(shell::MenuAction::Faq)->trigger();
    EXPECT_EQ(rig.presenter.texts(),
        QStringList({ "TESSARK.chm is either missing or corrupt please reinstall Tessark.",
            "V3I FAQ.chm is either missing or corrupt please reinstall Tessark." }));
    rig.touch(program.filePath("TESSARK.chm"));
    app.windows().mainWindow().action(shell::MenuAction::HelpContents)->trigger();
    ASSERT_EQ(rig.launcher.documents.size(), 1u);
    EXPECT_EQ(rig.launcher.documents[0], program.filePath("TESSARK.chm"));
    EXPECT_EQ(rig.presenter.shown.size(), 2u) << "an opened file says nothing";
    // With the file gone, only the open window can explain the silence: otherwise a third message
    // would be shown.
    QFile::remove(program.filePath("TESSARK.chm"));
    rig.launcher.windows = { "Tessark Help - Getting started" };
    app.windows().mainWindow().action(shell::MenuAction::HelpContents)->trigger();
    EXPECT_EQ(rig.presenter.shown.size(), 2u) << "an open help window is only brought to the front";
    EXPECT_EQ(rig.launcher.documents.size(), 1u);
}

TEST(Help, FindsTheInstalledFileAndSaysWhenNothingCanOpenIt)
{
    // An install: the program in bin/, the help file in share/tessark/.
    FrameRig rig;
    QTemporaryDir prefix;
    QDir().mkpath(prefix.filePath("bin"));
    QDir().mkpath(prefix.filePath("share/tessark"));
    const QString help = prefix.filePath("share/tessark/TESSARK.chm");
    rig.touch(help);
    // The bin folder holds no help file, so the search has to go on to the share folder next to
    // it.
    rig.programFolder = prefix.filePath("bin");
    rig.launcher.documentOutcome = Failed { "No program was found to open \"" + help + "\"." };
    auto& app = rig.start();
    app.windows().mainWindow().action(shell::MenuAction::HelpContents)->trigger();
    ASSERT_EQ(rig.launcher.documents.size(), 1u);
    EXPECT_EQ(rig.launcher.documents[0], help);
    EXPECT_TRUE(rig.launcher.whatToInstall.contains("xchm or kchmviewer"))
        << rig.launcher.whatToInstall.toStdString();
    ASSERT_EQ(rig.presenter.shown.size(), 1u);
    // The launcher's own reason is shown word for word, not the text about a missing file.
    EXPECT_EQ(rig.presenter.shown[0].text, rig.launcher.documentOutcome.message());
    EXPECT_EQ(rig.presenter.shown[0].style, dialogs::Style::Exclamation);
}

TEST(Help, LooksBesideTheProgramFirstThenInTheInstallsShareFolder)
{
    QTemporaryDir prefix;
    const QString bin = prefix.filePath("bin");
    const QString beside = bin + "/TESSARK.chm";
    const QString shared = prefix.filePath("share/tessark/TESSARK.chm");
    // The places are worked out from the path alone, in the order they are searched: neither
    // folder exists yet.
    EXPECT_EQ(shell::helpFilePlaces(bin, "TESSARK.chm"), QStringList({ beside, shared }));
    QDir().mkpath(bin);
    QDir().mkpath(prefix.filePath("share/tessark"));
    EXPECT_EQ(shell::findHelpFile(bin, "TESSARK.chm"), QString());
    // Opening for writing creates an empty file, which is enough, as the search does not look at
    // the content.
    const auto touch = [](const QString& path) { QFile(path).open(QIODevice::WriteOnly); };
    touch(shared);
    EXPECT_EQ(shell::findHelpFile(bin, "TESSARK.chm"), shared);
    touch(beside);
    EXPECT_EQ(shell::findHelpFile(bin, "TESSARK.chm"), beside) << "the build tree's copy wins";
    QDir().mkpath(bin + "/V3I FAQ.chm");
    EXPECT_EQ(shell::findHelpFile(bin, "V3I FAQ.chm"), QString()) << "a folder is no help file";
}

TEST(ProgramIcon, TheWindowsShowTheMenuEntrysPictures)
{
    FrameRig rig;
    const QIcon icon = rig.app.windows().frame().windowIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : { 16, 22, 24, 32, 48, 64, 128, 256 }) {
        SCOPED_TRACE(size);
        const QImage installed(QStringLiteral(TESSARK_ICON_DIR "/%1/net.tessark.Vantrel.png").arg(size));
        ASSERT_FALSE(installed.isNull());
        // Pixmaps hold premultiplied pixels: compare in that form.
        const QImage shown = icon.pixmap(QSize(size, size)).toImage();
        // QIcon does not enlarge a picture, so a missing largest size shows up here. A missing
        // size in between would be scaled down from a larger one, and the pixel comparison catches
        // that.
        EXPECT_EQ(shown.size(), QSize(size, size));
        EXPECT_TRUE(shown.convertToFormat(QImage::Format_ARGB32_Premultiplied)
            == installed.convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    // Copies of one icon share their cache key, so equal keys mean the main window has the frame's
    // icon and not one loaded separately.
    EXPECT_EQ(rig.app.windows().mainWindow().windowIcon().cacheKey(), icon.cacheKey());
}

TEST(About, DisablesTheMainWindowUntilOkAndOpensLinks)
{
    FrameRig rig;
    auto& app = rig.app;
    app.windows().mainWindow().action(shell::MenuAction::About)->trigger();
    auto& about = app.help().aboutBox();
    EXPECT_TRUE(about.isVisible());
    EXPECT_EQ(about.windowTitle(), "Tessark v2.0 w/plugin support for GTKRadiant");
    EXPECT_FALSE(app.windows().mainWindow().isEnabled());
    auto* mail = about.findChild<dialogs::LinkLabel*>("developer1");
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->cursor().shape(), Qt::PointingHandCursor);
    // The launcher of the rig only records the address, so no mail program opens.
    QTest::mouseClick(mail, Qt::LeftButton);
    ASSERT_EQ(rig.launcher.urls.size(), 1u);
    EXPECT_EQ(rig.launcher.urls[0].scheme(), "mailto");
    about.okButton->click();
    EXPECT_FALSE(about.isVisible());
    EXPECT_TRUE(app.windows().mainWindow().isEnabled());
}
