// The build, play and bot-file commands through the real widgets, with a fake launcher.
#include "BuildRig.h"
#include "FakeProgram.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tessark;
using namespace tessark::testing;
using shell::Stage;

// With logging on, the three commands append to one junk.txt, which is why the old text has to be
// gone before the launch. The first command takes the .map file, while -vis and -light work on the
// .bsp file made from it.
TEST(Build, ToolbarWritesTheScriptEmptiesTheLogAndOpensIt)
{
    BuildRig rig;
    rig.touch(rig.game + "junk.txt");
    {
        QFile log(rig.game + "junk.txt");
        log.open(QIODevice::WriteOnly);
        log.write("old output");
    }
    rig.app.windows().mainWindow().action(shell::MenuAction::LogOutput)->setChecked(true);
    rig.selectMap(0); // dm1.map (dm1.bsp sorts first)
    QStringList talk;
    // Connected before the click, since a signal sent earlier would be missed. The list must end
    // up with exactly one entry.
    QObject::connect(&rig.app.talkBack(), &shell::TalkBack::changed, [&](const QString& t) { talk << t; });
    rig.app.toolbarClicked(shell::ToolbarButton::Build);
    ASSERT_TRUE(rig.presenter.shown.empty()) << rig.presenter.texts().join("|").toStdString();
    const QByteArray q3map = (rig.game + "q3map.exe").toLocal8Bit();
    const QByteArray folder = rig.maps.toLocal8Bit();
    // The comparison is byte for byte: paths in quotes, no space before ">>", CRLF after each line
    // and a closing pause.
    EXPECT_EQ(bytesOf(rig.script()),
        "\"" + q3map + "\" \"" + folder + "/dm1.map\">>junk.txt\r\n\"" + q3map + "\" -vis \"" + folder
            + "/dm1.bsp\">>junk.txt\r\n\"" + q3map + "\" -light \"" + folder
            + "/dm1.bsp\">>junk.txt\r\npause\r\n");
    EXPECT_EQ(bytesOf(rig.game + "junk.txt"), "");
    ASSERT_EQ(rig.launcher.launches.size(), 1u);
    EXPECT_EQ(rig.launcher.launches[0].dir, rig.game);
    EXPECT_EQ(rig.launcher.launches[0].script, "tessark.bat");
    EXPECT_FALSE(rig.launcher.launches[0].edit);
    EXPECT_EQ(talk, QStringList { "TriggerListen" });
    EXPECT_EQ(rig.app.builds().lastMapBase(), "dm1");
}

// No row is selected in this rig, so all five clicks stop at their message. The expected texts
// stand in the order of the clicks, and neither a script nor a launch may result.
TEST(Build, EachCallerAsksForAMapWithItsOwnMessage)
{
    BuildRig rig;
    rig.app.toolbarClicked(shell::ToolbarButton::Build);
    rig.app.buildMenuClicked(shell::BuildMenuItem::Build);
    rig.app.buildMenuClicked(shell::BuildMenuItem::View);
    rig.app.toolbarClicked(shell::ToolbarButton::PlayMap);
    rig.app.buildMenuClicked(shell::BuildMenuItem::PlayMap);
    EXPECT_EQ(rig.presenter.texts(),
        QStringList({ "Please select a file to compile.", "Please select a file to compile.",
            "Please select a file to view batch file.", "Please select a file to run.",
            "Please select a file to run." }));
    for (const auto& s : rig.presenter.shown)
        EXPECT_EQ(s.style, dialogs::Style::Exclamation);
    EXPECT_TRUE(rig.launcher.launches.empty());
    EXPECT_FALSE(QFile::exists(rig.script()));
}

// The callers of the one build differ in their no-map message, the owner of their boxes, whether
// "Minumize on Build" minimizes the frame before the script is written, and edit or open.
TEST(Build, EachCallerOwnsItsBoxesAndMinimizesInItsTurn)
{
    using shell::Vantrel;
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing; each gets
        // the program of the rig built for its case.
        void (*click)(Vantrel&);
        const char* noMap;
        bool frameOwns; // else the main window
        bool minimizesFirst;
        bool edit;
    } cases[] = {
        { .name = "toolbar Build",
            .click = [](Vantrel& a) { a.toolbarClicked(shell::ToolbarButton::Build); },
            .noMap = "Please select a file to compile.",
            .frameOwns = true,
            .minimizesFirst = true,
            .edit = false },
        { .name = "menu View",
            .click = [](Vantrel& a) { a.buildMenuClicked(shell::BuildMenuItem::View); },
            .noMap = "Please select a file to view batch file.",
            .frameOwns = false,
            .minimizesFirst = false,
            .edit = true },
        { .name = "menu Build",
            .click = [](Vantrel& a) { a.buildMenuClicked(shell::BuildMenuItem::Build); },
            .noMap = "Please select a file to compile.",
            .frameOwns = false,
            .minimizesFirst = false,
            .edit = false },
        { .name = "tray double-click",
            .click = [](Vantrel& a) { a.tray().trayMessage(shell::TrayEvent::DoubleClick); },
            .noMap = "Please select a MAP file to compile.",
            .frameOwns = false,
            .minimizesFirst = false,
            .edit = false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh rig for each case keeps a frame minimized by the toolbar case from leaking into
        // the next one.
        BuildRig rig;
        const QWidget* owner = c.frameOwns ? static_cast<QWidget*>(&rig.app.windows().frame())
                                           : &rig.app.windows().mainWindow();
        // Ticked for all four callers, so a difference in minimizing can come only from the
        // caller.
        rig.app.windows().mainWindow().action(shell::MenuAction::MinimizeOnBuild)->setChecked(true);
        c.click(rig.app);
        ASSERT_EQ(rig.presenter.texts(), QStringList { c.noMap });
        EXPECT_EQ(rig.presenter.shown[0].owner, owner);
        EXPECT_TRUE(rig.launcher.launches.empty());

        // A launch that fails is reported to the caller's window, after the script was written.
        rig.selectMap();
        rig.launcher.next = Failed { "No terminal" };
        bool minimizedAtBox = false;
        // Samples the frame while the failure box is open. Checking only after the click could not
        // tell minimizing before the launch from minimizing after the report.
        rig.presenter.whileShown = [&] { minimizedAtBox = rig.app.windows().frame().isMinimized(); };
        c.click(rig.app);
        ASSERT_EQ(rig.launcher.launches.size(), 1u);
        EXPECT_EQ(rig.launcher.launches[0].edit, c.edit);
        // The first box is the no-map message from the click above, so the launch failure is the
        // second.
        ASSERT_EQ(rig.presenter.shown.size(), 2u);
        EXPECT_EQ(rig.presenter.shown[1].text, "No terminal");
        EXPECT_EQ(rig.presenter.shown[1].owner, owner);
        EXPECT_EQ(minimizedAtBox, c.minimizesFirst);
        EXPECT_EQ(rig.app.windows().frame().isMinimized(), c.minimizesFirst);
    }
}

// The launcher reports such a failure through the callback the program registered, not through the
// status of openScript. The test calls that callback directly, with no build having run.
TEST(Build, ATerminalThatDiesAfterTheLaunchIsReportedOverTheMainWindowWhileTheProgramLives)
{
    BuildRig rig;
    ASSERT_TRUE(rig.launcher.lateFailure);
    rig.launcher.lateFailure("The terminal \"zutty\" ended with signal 6 (Aborted)");
    ASSERT_EQ(rig.presenter.shown.size(), 1u);
    EXPECT_EQ(rig.presenter.shown[0].text, "The terminal \"zutty\" ended with signal 6 (Aborted)");
    EXPECT_EQ(rig.presenter.shown[0].style, dialogs::Style::Plain);
    EXPECT_EQ(rig.presenter.shown[0].owner, &rig.app.windows().mainWindow());
    // BuildRig::app is a reference that hides the owning pointer of the same name, hence the
    // qualified name. After the reset that reference dangles, so only the launcher is looked at
    // from here on.
    rig.Rig::app.reset();
    EXPECT_FALSE(rig.launcher.lateFailure) << "reports would reach a program that is gone";
}

TEST(Build, ViewEditsTheScriptAndMinimizeOnBuildAppliesToTheToolbarOnly)
{
    BuildRig rig;
    rig.selectMap();
    rig.app.windows().mainWindow().action(shell::MenuAction::MinimizeOnBuild)->setChecked(true);
    rig.app.buildMenuClicked(shell::BuildMenuItem::View);
    ASSERT_EQ(rig.launcher.launches.size(), 1u);
    EXPECT_TRUE(rig.launcher.launches[0].edit);
    rig.app.buildMenuClicked(shell::BuildMenuItem::Build);
    // Checked after both menu commands, with the option ticked, so neither View nor Build from the
    // menu has minimized the frame; the toolbar click that follows does.
    EXPECT_FALSE(rig.app.windows().frame().isMinimized());
    rig.app.toolbarClicked(shell::ToolbarButton::Build);
    EXPECT_TRUE(rig.app.windows().frame().isMinimized());
    EXPECT_EQ(rig.launcher.launches.size(), 3u);
}

// Writing fails in two ways here: first the game folder does not exist, then a folder occupies the
// script's own name. Both must end in a box naming the script's path, with no launch.
TEST(Build, AScriptThatCannotBeWrittenIsReportedAndNotLaunched)
{
    BuildRig rig;
    rig.selectMap();
    // Changes the path in the running model; the folder is never created, so tessark.bat has
    // nowhere to go.
    rig.app.model().setPath(&settings::Paths::game, rig.dir.filePath("missing") + "/");
    rig.app.toolbarClicked(shell::ToolbarButton::Build);
    ASSERT_EQ(rig.presenter.shown.size(), 1u);
    EXPECT_TRUE(
        rig.presenter.texts()[0].startsWith("Cannot write " + rig.app.model().paths().game + "tessark.bat"))
        << rig.presenter.texts()[0].toStdString();
    // Play writes the same tessark.bat as Build, so it meets the same failure and adds the second
    // box.
    rig.app.toolbarClicked(shell::ToolbarButton::PlayMap);
    EXPECT_TRUE(
        rig.presenter.texts()[1].startsWith("Cannot write " + rig.app.model().paths().game + "tessark.bat"));
    EXPECT_TRUE(rig.launcher.launches.empty());

    // The last build's log stays when the new script cannot be written.
    rig.app.model().setPath(&settings::Paths::game, rig.game);
    // The game folder is valid again, so the failure now comes from the script's name alone, and
    // junk.txt beside it is within reach and must keep its text.
    QDir().mkpath(rig.script()); // a folder where the script should go
    {
        QFile log(rig.game + "junk.txt");
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write("last build");
    }
    rig.app.toolbarClicked(shell::ToolbarButton::Build);
    ASSERT_EQ(rig.presenter.shown.size(), 3u);
    EXPECT_TRUE(rig.presenter.texts()[2].startsWith("Cannot write " + rig.script()))
        << rig.presenter.texts()[2].toStdString();
    EXPECT_EQ(bytesOf(rig.game + "junk.txt"), "last build");
    EXPECT_TRUE(rig.launcher.launches.empty());
    // Nothing of ours is left beside it.
    EXPECT_EQ(QDir(rig.game).entryList({ "tessark.bat.*" }, QDir::Files | QDir::Hidden), QStringList());
}

// Option values go into the command line unquoted, so a quote, a redirection sign, a line break or
// a space in one would alter the command. For example, "16 16" after -samplesize would become two
// arguments. The build must stop before writing and name both the option and the value.
TEST(Build, AnOptionValueThatWouldChangeTheScriptIsRefused)
{
    struct Case {
        Stage stage;
        // The first three are object names used to find the widgets; value is typed into the
        // field, and named must appear in the message.
        const char *custom, *box, *field, *value, *named;
    };
    const Case cases[] = {
        { .stage = Stage::Light,
            .custom = "lightCustom",
            .box = "samplesize",
            .field = "samplesizeValue",
            .value = "8\"",
            .named = "the LIGHT option \"-samplesize\"" },
        { .stage = Stage::Light,
            .custom = "lightCustom",
            .box = "area",
            .field = "areaValue",
            .value = "1>",
            .named = "the LIGHT option \"-area\"" },
        { .stage = Stage::Bsp,
            .custom = "bspCustom",
            .box = "threads",
            .field = "threadsValue",
            .value = "4<",
            .named = "the BSP option \"-threads\"" },
        { .stage = Stage::Vis,
            .custom = "visCustom",
            .box = "threads",
            .field = "threadsValue",
            .value = "2\n",
            .named = "the VIS option \"-threads\"" },
        { .stage = Stage::Vlight,
            .custom = "vlightCustom",
            .box = "point",
            .field = "pointValue",
            .value = "\r3",
            .named = "the VLIGHT option \"-point\"" },
        { .stage = Stage::Light,
            .custom = "lightCustom",
            .box = "samplesize",
            .field = "samplesizeValue",
            .value = "16 16",
            .named = "the LIGHT option \"-samplesize\"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        BuildRig rig;
        rig.selectMap();
        // The stage's dialog counts only in Custom mode, so this click comes before the box and
        // field are filled.
        rig.app.windows().mainWindow().findChild<QRadioButton*>(c.custom)->click();
        auto& d = rig.app.windows().stage(c.stage);
        d.box(c.box)->setValue(1);
        d.field(c.field)->setText(QString::fromLatin1(c.value));
        rig.app.toolbarClicked(shell::ToolbarButton::Build);
        ASSERT_EQ(rig.presenter.shown.size(), 1u);
        const QString text = rig.presenter.texts()[0];
        EXPECT_TRUE(text.contains(c.named)) << text.toStdString();
        // The value is shown back unchanged between quotes, even when it contains a line break.
        EXPECT_TRUE(text.contains("\"" + QString::fromLatin1(c.value) + "\"")) << text.toStdString();
        EXPECT_EQ(rig.presenter.shown[0].style, dialogs::Style::Exclamation);
        EXPECT_FALSE(QFile::exists(rig.script()));
        EXPECT_TRUE(rig.launcher.launches.empty());

        // Unticked, the value does not go into the line and the build goes on.
        d.box(c.box)->setValue(0);
        rig.app.toolbarClicked(shell::ToolbarButton::Build);
        EXPECT_EQ(rig.presenter.shown.size(), 1u);
        EXPECT_TRUE(QFile::exists(rig.script()));
    }
}

// Paths are written between double quotes, one command to a line. A quote in the name would end
// the path early, and a line feed or carriage return would break the command in two.
TEST(Build, ANameThatWouldChangeTheScriptIsRefused)
{
    for (const char* bad : { "dm\"1.map", "dm\n1.map", "dm\r1.map" }) {
        BuildRig rig;
        rig.touch(rig.maps + "/" + bad);
        // The file was created after the program started, so the list is read again before the
        // name is picked.
        rig.app.windows().mainWindow().mapList()->refresh();
        ASSERT_TRUE(rig.app.windows().mainWindow().mapList()->setFileName(QString(bad)).ok());
        rig.app.toolbarClicked(shell::ToolbarButton::Build);
        rig.app.toolbarClicked(shell::ToolbarButton::PlayMap);
        // One refusal from Build and one from Play; both put the map's name into the script.
        ASSERT_EQ(rig.presenter.shown.size(), 2u) << bad;
        EXPECT_TRUE(rig.presenter.texts()[0].contains(QString(bad))) << bad;
        EXPECT_FALSE(QFile::exists(rig.script()));
        EXPECT_TRUE(rig.launcher.launches.empty());
    }
}

// Takes VIS from its dialog and the other stages from their mode buttons, then turns the stages
// off to show that a build with no commands still writes and launches a script.
TEST(Build, CustomStagesReadTheirDialogsAndAnEmptyScriptIsStillLaunched)
{
    BuildRig rig;
    auto& f = rig.app.windows().mainWindow();
    rig.selectMap(0);
    f.modeButton(settings::Stage::Vis, settings::StageMode::Custom)->click(); // VIS Custom
    auto& vis = rig.app.windows().stage(Stage::Vis);
    vis.box("fast")->setValue(1);
    vis.box("threads")->setValue(1);
    vis.field("threadsValue")->clear(); // "-threads" ticked without a count: left out
    f.modeButton(settings::Stage::Vlight, settings::StageMode::Normal)
        ->click(); // VLIGHT Normal: LIGHT None, and "-saveprt" without its box
    f.modeButton(settings::Stage::Bsp, settings::StageMode::Normal)->click();
    // LIGHT is None at this point, so its ticked pause box must not add a pause line.
    f.pauseBox(settings::Stage::Light)->setValue(1);
    rig.app.toolbarClicked(shell::ToolbarButton::Build);
    const QByteArray q3map = "\"" + (rig.game + "q3map.exe").toLocal8Bit() + "\"";
    // Starts with a space to follow a bare flag such as -vlight. After "-saveprt ", which already
    // ends in one, mid(1) drops it so that the spaces do not double.
    const QByteArray bsp = " \"" + (rig.maps + "/dm1.bsp").toLocal8Bit() + "\"\r\n";
    EXPECT_EQ(bytesOf(rig.script()),
        q3map + " \"" + (rig.maps + "/dm1.map").toLocal8Bit() + "\"\r\n" + q3map + " -vis -fast -saveprt "
            + bsp.mid(1) + q3map + " -vlight" + bsp);

    // LIGHT has been None since VLIGHT was set to Normal, so switching off these three leaves no
    // stage at all.
    f.modeButton(settings::Stage::Bsp, settings::StageMode::None)->click();
    f.modeButton(settings::Stage::Vis, settings::StageMode::None)->click();
    f.modeButton(settings::Stage::Vlight, settings::StageMode::None)->click();
    rig.app.toolbarClicked(shell::ToolbarButton::Build);
    EXPECT_EQ(bytesOf(rig.script()), "");
    // One launch for the script with three commands and one for the empty script.
    EXPECT_EQ(rig.launcher.launches.size(), 2u);
}

TEST(Build, EachOptionBoxWritesTheFlagItsCaptionShows)
{
    // One box at a time, its field filled: the line carries the caption's flag and nothing else.
    BuildRig rig;
    rig.selectMap(0);
    auto& f = rig.app.windows().mainWindow();
    struct Case {
        Stage stage;
        QRadioButton* custom;
        const char* stageArg;
    };
    // The order matters: VIS is tried before VLIGHT is turned on, because VLIGHT set to Normal
    // adds -saveprt to the VIS line, as the test above shows. BSP has no stage argument, so its
    // entry is just the space after the program.
    const Case cases[] = {
        { .stage = Stage::Bsp,
            .custom = f.modeButton(settings::Stage::Bsp, settings::StageMode::Custom),
            .stageArg = " " },
        { .stage = Stage::Vis,
            .custom = f.modeButton(settings::Stage::Vis, settings::StageMode::Custom),
            .stageArg = " -vis " },
        { .stage = Stage::Light,
            .custom = f.modeButton(settings::Stage::Light, settings::StageMode::Custom),
            .stageArg = " -light " },
        { .stage = Stage::Vlight,
            .custom = f.modeButton(settings::Stage::Vlight, settings::StageMode::Custom),
            .stageArg = " -vlight " },
    };
    // The stage's line of the script: BSP's is the first, the others start with their stage.
    const auto lineOf = [&](const Case& c) {
        const QStringList lines = QString::fromLocal8Bit(bytesOf(rig.script())).split("\r\n");
        if (c.stage == Stage::Bsp)
            return lines.value(0);
        // Split at the quotes, a line gives an empty part 0, the program as part 1, the arguments
        // as part 2 and the file as part 3. Part 2 of a VIS line starts with " -vis ", which tells
        // the stages apart.
        for (const QString& line : lines)
            if (line.section('"', 2, 2).startsWith(c.stageArg))
                return line;
        return QString();
    };
    for (const Case& c : cases) {
        c.custom->click();
        for (const dialogs::OptionWidgets& row : rig.app.windows().stage(c.stage).rows()) {
            const QString caption = row.box->text();
            SCOPED_TRACE(caption.toStdString());
            row.box->setValue(1);
            if (row.field)
                row.field->setText("7");
            rig.app.toolbarClicked(shell::ToolbarButton::Build);
            // Only the first word of the caption is the flag, and an option with a field gets the
            // typed 7 after it. For -samplesize the LIGHT line must read " -light -samplesize 7 "
            // between the quoted paths.
            const QString flag = caption.section(' ', 0, 0) + ' ' + (row.field ? "7 " : "");
            const QString line = lineOf(c);
            EXPECT_EQ(line.section('"', 2, 2), c.stageArg + flag) << line.toStdString();
            // Cleared before the next row, or its flag would show up in that row's line too.
            row.box->setValue(0);
        }
    }

    rig.app.openBotFileDialog();
    auto& b = *rig.app.windows().botFileDialog();
    // The build button refuses to work without a selected BSP file.
    b.bspList->setCurrentRow(0);
    for (const dialogs::OptionWidgets& row : b.rows()) {
        if (row.box == b.cfg || row.box == b.output)
            continue; // placed around the mode, as BotFile tests show
        const QString caption = row.box->text();
        SCOPED_TRACE(caption.toStdString());
        row.box->setValue(1);
        if (row.field)
            row.field->setText("7");
        b.buildButton->click();
        // The one caption that is not its flag: the tool knows no "-breathfirst".
        const QString flag = (caption == "-breathfirst" ? QString("-breadthfirst") : caption) + ' '
            + (row.field ? "7 " : "");
        // The options stand before the mode, so an option with a field gives " -threads 7 -bsp2aas
        // " between program and file. Unlike the stage captions, these are taken whole.
        EXPECT_EQ(QString::fromLocal8Bit(bytesOf(rig.game + "bspc.bat")).section('"', 2, 2),
            " " + flag + "-bsp2aas ");
        row.box->setValue(0);
    }
    // Checked once for all the builds above: a refused one would have left an older script behind
    // and a message here.
    EXPECT_TRUE(rig.presenter.shown.empty()) << rig.presenter.texts().join("|").toStdString();
}

// Play replaces the script with a single line starting the game. The comparison is exact, down to
// the two spaces before +devmap and the single one before +map.
TEST(PlayMap, OneLineScriptAndTheTwoGameArgsVariants)
{
    BuildRig rig;
    rig.selectMap(0);
    rig.app.toolbarClicked(shell::ToolbarButton::PlayMap);
    const QByteArray exe = "\"" + (rig.game + "quake3.exe").toLocal8Bit() + "\"";
    EXPECT_EQ(bytesOf(rig.script()),
        exe + " +set g_gametype 0 +set sv_pure 0 +set bot_enable 1  +devmap \"dm1\"\r\n");

    auto& q = rig.app.windows().gameDialog();
    rig.app.openGameDialog();
    // The game dialog blocks the main window until it is closed, unlike the bot-file dialog.
    EXPECT_FALSE(rig.app.windows().mainWindow().isEnabled());
    q.svPure->click(); // "sv_pure 0" cleared
    q.devmap->click(); // devmap off
    // This button stands for g_gametype 4 in the line expected below.
    q.ctf->click(); // CTF
    q.okButton->click();
    EXPECT_TRUE(rig.app.windows().mainWindow().isEnabled());
    // The store holds the state of the box, not the game's value. A cleared box is stored as 0
    // while the script says sv_pure 1, since the box means "sv_pure 0".
    EXPECT_EQ(rig.stored("MAIN", "sv_pure"), "0");
    EXPECT_EQ(rig.stored("MAIN", "devmap"), "0");
    EXPECT_EQ(rig.stored("MAIN", "Ctf"), "<absent>") << "the game type is saved with MAIN at the end";
    rig.app.buildMenuClicked(shell::BuildMenuItem::PlayMap);
    EXPECT_EQ(
        bytesOf(rig.script()), exe + " +set g_gametype 4 +set sv_pure 1 +set bot_enable 1 +map \"dm1\"\r\n");
}

// Cancelling undoes only part of what was clicked: sv_pure goes back to its stored or default
// state, while bot_enable and the game type keep theirs.
TEST(PlayMap, CancelReloadsFourKeysAndKeepsTheGameType)
{
    BuildRig rig;
    rig.selectMap(0);
    auto& q = rig.app.windows().gameDialog();
    rig.app.openGameDialog();
    q.svPure->click();
    q.botEnable->click();
    q.oneOnOne->click();
    // Escape is the cancel here. Nothing was stored for sv_pure, so the reload brings back the
    // default tick.
    QTest::keyClick(&q, Qt::Key_Escape);
    EXPECT_EQ(q.svPure->value(), 1) << "sv_pure reloaded";
    EXPECT_EQ(q.botEnable->value(), 0) << "bot_enable kept";
    rig.app.toolbarClicked(shell::ToolbarButton::PlayMap);
    // The game type from the cancelled dialog is in force as 1. The line still says bot_enable 1
    // although the box now reads 0.
    EXPECT_TRUE(
        bytesOf(rig.script()).contains(" +set g_gametype 1 +set sv_pure 0 +set bot_enable 1  +devmap"));
}

// OK stores the values and updates the game arguments before it checks the folder. A refusal
// therefore leaves the dialog open and the main window disabled, but the new name is already in
// the store and in the arguments.
TEST(PlayMap, OkWithAMissingModFolderKeepsTheDialogOpen)
{
    BuildRig rig;
    auto& q = rig.app.windows().gameDialog();
    rig.app.openGameDialog();
    q.fsGame->click();
    EXPECT_TRUE(q.gameName->isEnabled());
    q.gameName->setText("nomod");
    q.okButton->click();
    EXPECT_EQ(rig.presenter.texts(), QStringList { "Invalid game folder or missing maps folder" });
    EXPECT_EQ(rig.presenter.shown[0].style, dialogs::Style::Plain);
    EXPECT_TRUE(q.parentWidget()->isVisible());
    EXPECT_FALSE(rig.app.windows().mainWindow().isEnabled());
    EXPECT_EQ(rig.stored("MAIN", "gamename"), "nomod");
    EXPECT_TRUE(rig.app.model().gameArgs().contains("+set fs_game nomod +set bot_enable 1 +devmap "));

    // With the maps folder in place the same OK succeeds, and the map list moves to the mod. Its
    // count of one shows that dm1.map of the base folder is no longer listed.
    QDir().mkpath(rig.game + "nomod/maps");
    rig.touch(rig.game + "nomod/maps/mod1.map");
    q.okButton->click();
    EXPECT_EQ(rig.app.windows().mainWindow().mapList()->path(), rig.game + "nomod/maps");
    EXPECT_EQ(rig.app.windows().mainWindow().mapList()->count(), 1);
}

// Follows one dialog from opening to Close. The steps share state: the ticks that one mode clears
// must be set again before the build, and only Close writes them to the store.
TEST(BotFile, ModesOptionsChoosersBuildAndClose)
{
    BuildRig rig;
    auto& app = rig.app;
    app.windows().mainWindow().botOptions()->click();
    ASSERT_NE(app.windows().botFileDialog(), nullptr);
    auto& b = *app.windows().botFileDialog();
    EXPECT_TRUE(b.isVisible());
    EXPECT_TRUE(app.windows().mainWindow().isEnabled()) << "Advanced leaves the main window usable";
    // The folder also holds dm1.map, so a count of one shows that only BSP files are listed.
    EXPECT_EQ(b.bspList->count(), 1);
    EXPECT_EQ(b.windowTitle(), "BSPC Options");

    b.breadthfirst->setValue(1);
    b.optimize->setValue(1);
    b.cluster->click(); // -cluster: all seven cleared and disabled
    for (auto* box :
        { b.noverbose, b.breadthfirst, b.nobrushmerge, b.noliquids, b.freetree, b.nocsg, b.optimize }) {
        EXPECT_EQ(box->value(), 0);
        EXPECT_FALSE(box->isEnabled());
    }
    // The modes differ in what they allow: this one gives nobrushmerge back but leaves noverbose
    // disabled.
    b.bsp2map->click();
    EXPECT_TRUE(b.nobrushmerge->isEnabled());
    EXPECT_FALSE(b.noverbose->isEnabled());
    // Back to the mode the expected script uses, with the options enabled again.
    b.bsp2aas->click();

    rig.chooser.folders.push_back(QString("/out put"));
    b.chooseOutputButton->click();
    EXPECT_EQ(b.outputPath->text(), "/out put");
    EXPECT_EQ(b.output->value(), 1);
    // Choosing a folder ticked the box; unticking it empties the path, so no output option reaches
    // the script below.
    b.output->click();
    EXPECT_EQ(b.outputPath->text(), "");
    rig.chooser.files.push_back(QString()); // cancelled with an empty field clears -cfg
    // Ticked beforehand, so that the cancelled dialog has something to clear.
    b.cfg->setValue(1);
    b.chooseCfgButton->click();
    EXPECT_EQ(b.cfg->value(), 0);
    EXPECT_EQ(rig.chooser.asked.back().title, "Please select your config file!");

    b.buildButton->click();
    EXPECT_EQ(rig.presenter.texts(), QStringList { "Please select a BSP file to compile." });
    b.bspList->setCurrentRow(0);
    b.threads->setValue(1);
    // Needed again, because -cluster cleared the earlier tick.
    b.optimize->setValue(1);
    b.buildButton->click();
    // With no count typed in, -threads is written with 0 here, whereas the q3map stages leave the
    // option out. A space follows the quoted file even with no option after it.
    EXPECT_EQ(bytesOf(rig.game + "bspc.bat"),
        "\"" + (rig.game + "bspc.exe").toLocal8Bit() + "\" -threads 0 -optimize -bsp2aas \""
            + (rig.maps + "/dm1.bsp").toLocal8Bit() + "\" \r\n");
    // The refused click launched nothing, so this is the first launch.
    ASSERT_EQ(rig.launcher.launches.size(), 1u);
    EXPECT_EQ(rig.launcher.launches[0].script, "bspc.bat");
    EXPECT_EQ(rig.stored("BSPC", "Optimize"), "<absent>") << "Build saves nothing";

    b.closeButton->click();
    // A deferred delete waits for the event loop, so it is forced here. The reference b is dead
    // afterwards and must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app.windows().botFileDialog(), nullptr);
    EXPECT_EQ(rig.stored("BSPC", "Optimize"), "1");
    EXPECT_EQ(rig.stored("BSPC", "Threads"), "1");
}

// Closing the window by its own close box drops the changes, where the Close button saves them.
// The second half opens a new dialog and shows that Basic AAS overwrites unsaved ticks with the
// stored values.
TEST(BotFile, CloseBoxDiscardsAndBasicAasReloadsAnOpenDialog)
{
    BuildRig rig;
    auto& app = rig.app;
    app.openBotFileDialog();
    app.windows().botFileDialog()->optimize->setValue(1);
    app.windows().botFileDialog()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app.windows().botFileDialog(), nullptr);
    EXPECT_EQ(rig.stored("BSPC", "Optimize"), "<absent>");

    EXPECT_TRUE(rig.store->saveSetting("BSPC", "Optimize", "1").ok());
    app.openBotFileDialog();
    EXPECT_EQ(app.windows().botFileDialog()->optimize->value(), 1);
    // Differs from the stored 1, so the reload below can be seen.
    app.windows().botFileDialog()->optimize->setValue(0);
    app.windows().mainWindow().basicAas()->click();
    EXPECT_EQ(app.windows().botFileDialog()->optimize->value(), 1) << "reloaded from the store";
}

// Separates a row that is merely current from one the user picked: only a pick changes the frame's
// title.
TEST(BotFile, MapClickRefreshesItsListAndSetsTheFrameTitle)
{
    BuildRig rig;
    auto& app = rig.app;
    rig.touch(rig.maps + "/dm2.bsp");
    dialogs::FileList& list = *app.windows().mainWindow().mapList();
    // The list taking the focus makes its first row current without picking it.
    app.windows().frame().activateWindow();
    list.setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(list.hasFocus());
    EXPECT_TRUE(list.currentIndex().isValid());
    EXPECT_EQ(app.windows().botFileDialog(), nullptr) << "the focus is no click";
    EXPECT_EQ(app.windows().frame().windowTitle(), "Tessark for GTKRadiant");
    // A row picked with the keys is.
    rig.touch(rig.maps + "/dm3.map");
    app.windows().mainWindow().refreshButton()->click();
    list.setFocus();
    // From dm1.map in the first row, Down moves to dm3.map; BSP files are not in this list.
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(app.windows().frame().windowTitle(), "Tessark for GTKRadiant - dm3.map");
    QTest::mouseClick(
        list.viewport(), Qt::LeftButton, {}, list.visualRect(list.model()->index(0, 0)).center());
    EXPECT_EQ(app.windows().frame().windowTitle(), "Tessark for GTKRadiant - dm1.map");
    ASSERT_NE(app.windows().botFileDialog(), nullptr) << "created by the click, hidden";
    EXPECT_FALSE(app.windows().botFileDialog()->isVisible());
    // dm2.bsp was added after the start, so two entries show that the BSP list was read later than
    // that.
    EXPECT_EQ(app.windows().botFileDialog()->bspList->count(), 2);
}

// Uses a plain Rig because the compiler must be in the folder before start(), which sets off the
// question to it. The build has to wait for an answer or the time limit without blocking the
// window.
TEST(Build, ACompilerThatNeverAnswersIsClassicAfterTheLimitAndTheWindowStaysResponsive)
{
    Rig rig;
    rig.seedPaths();
    rig.touch(rig.maps + "/dm1.map");
    // Ends after 30 s, saying so: the build must not wait for that.
    const QString ended = rig.dir.filePath("ended");
    // The stage text comes at once, but the program does not end. Redirecting the streams of sleep
    // keeps it from holding the program's output open if only the shell is ended.
    writeProgram(rig.game + "q3map.exe",
        "printf 'Stages:\\n  -bsp  BSP\\n'\nsleep 30 </dev/null >/dev/null 2>&1\necho >'"
            + ended.toLocal8Bit() + "'\n");
    auto& app = rig.start();
    ASSERT_TRUE(rig.mainShown());
    const QString q3map = rig.game + "q3map.exe";
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.builds().probe().asking(q3map); }, 1000));

    // While the compiler keeps silent the window goes on handling its events.
    int ticks = 0;
    // The timer fires only while events are handled, so ten ticks during the wait show that the
    // silent compiler does not hold up the window.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    app.windows()
        .mainWindow()
        .modeButton(settings::Stage::Vlight, settings::StageMode::Normal)
        ->click(); // VLIGHT Normal
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 10; }, 5000));
    EXPECT_TRUE(app.windows()
                    .mainWindow()
                    .modeButton(settings::Stage::Vlight, settings::StageMode::Normal)
                    ->isChecked());
    EXPECT_TRUE(app.builds().probe().asking(q3map));

    // A build meanwhile returns at once and runs when the limit has ended the question, with the
    // classic lines.
    app.windows().mainWindow().mapList()->setCurrentRow(0);
    app.toolbarClicked(shell::ToolbarButton::Build); // how long it takes is bench/waits_bench's
    EXPECT_TRUE(app.builds().probe().asking(q3map)) << "the click waited for the compiler";
    // The click has returned with the question still open, so the build is only pending and
    // nothing is written yet.
    EXPECT_FALSE(QFile::exists(rig.game + "tessark.bat"));
    // Four seconds is far below the 30 the compiler sleeps, so a script appearing in that time
    // cannot be due to its ending.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(rig.game + "tessark.bat"); }, 4000));
    EXPECT_FALSE(QFile::exists(ended)) << "the limit ended the question, not the compiler";
    EXPECT_FALSE(app.builds().probe().asking(q3map));
    const QString script = QString::fromLocal8Bit(bytesOf(rig.game + "tessark.bat"));
    // The classic line has nothing between -vlight and the quoted file, even though the compiler
    // had already printed some stage text.
    EXPECT_TRUE(script.contains("\" -vlight \"")) << script.toStdString();
    EXPECT_FALSE(script.contains("-fs_basepath")) << script.toStdString();
}
