// Builds with the real map compiler and bot-file compiler as q3map.exe and bspc.exe: what
// Vantrel writes must leave a lit, vised map and its bot file.
#include "RealBuild.h"
#include "shell/ProfileCommands.h"

#include <QRegularExpression>

using namespace tessark;
using namespace tessark::testing;
using shell::Stage;

namespace {

// The build uses the settings a new start gives, with no stage button touched. Success is read
// from the files left behind, and the terminal or compiler log is added to the failure message.
TEST_F(RealBuild, EveryStageNormalLeavesALitVisedMapAndItsBotFile)
{
    auto& app = start();
    build(app);
    expectLitAndVised("BSP, VIS, LIGHT Normal");
    EXPECT_TRUE(QFileInfo::exists(rig.maps + "/box.aas")) << textOf(terminalLog).toStdString();
    // Either wording proves that the map compiler's own output reached the log, so the check does
    // not depend on one phrase.
    EXPECT_TRUE(textOf(junk).contains("--- WriteBSPFile") || textOf(junk).contains("Writing"))
        << textOf(junk).toStdString();
    // The compiler knew -fs_basepath and was told the game folder.
    EXPECT_TRUE(textOf(rig.game + "tessark.bat").contains("-fs_basepath \"" + rig.game + "\""));
}

TEST_F(RealBuild, VlightAfterVisKeepsTheVisibilityAndLightsTheMap)
{
    for (const bool custom : { false, true }) {
        SCOPED_TRACE(custom ? "VLIGHT Custom" : "VLIGHT Normal");
        auto& app = start();
        auto& f = app.windows().mainWindow();
        // Setting the value to 0 keeps the bot compiler out of the script, so a fault in the bot
        // file cannot fail this test.
        f.basicAas()->setValue(0); // no bot file: this is about the map
        (custom ? f.modeButton(settings::Stage::Vlight, settings::StageMode::Custom)
                : f.modeButton(settings::Stage::Vlight, settings::StageMode::Normal))
            ->click(); // LIGHT goes to None
        if (custom) {
            auto& d = app.windows().stage(Stage::Vlight);
            d.box("v")->setValue(1); // -v
            // The box is ticked while its count is cleared below, so the compiler line has to stay
            // valid with no number to give.
            d.box("threads")->setValue(1); // -threads, count left empty
            d.field("threadsValue")->clear();
        }
        build(app);
        expectLitAndVised(custom ? "VLIGHT Custom" : "VLIGHT Normal");
        // VLIGHT has no compiler switch of its own here: in both passes it must come out as the
        // light stage with -fast.
        EXPECT_TRUE(textOf(rig.game + "tessark.bat").contains(" -light -fast "))
            << textOf(rig.game + "tessark.bat").toStdString();
        // Ends this pass's program before start() makes the next one. The references app, f and d
        // are dead from here on.
        rig.app.reset();
    }
}

TEST_F(RealBuild, EmptyThreadCountsInEveryStageStillBuild)
{
    auto& app = start();
    auto& f = app.windows().mainWindow();
    f.basicAas()->setValue(0);
    f.modeButton(settings::Stage::Bsp, settings::StageMode::Custom)->click(); // BSP, VIS and LIGHT Custom
    f.modeButton(settings::Stage::Vis, settings::StageMode::Custom)->click();
    f.modeButton(settings::Stage::Light, settings::StageMode::Custom)->click();
    for (Stage stage : { Stage::Bsp, Stage::Vis, Stage::Light }) {
        app.windows().stage(stage).box("threads")->setValue(1);
        // A single space, where other tests clear the field: a count of blanks must be treated
        // like no count and must not reach the compiler as a word.
        app.windows().stage(stage).field("threadsValue")->setText(" ");
    }
    build(app);
    expectLitAndVised("-threads ticked, no count");
}

TEST_F(RealBuild, EveryBotFileModeWithBreadthfirstMakesItsOutput)
{
    // The bot compiler works on a compiled map, so one is made first without the window. A failure
    // below then points at the bot file dialog or its script.
    compileWithoutVantrel();
    auto& app = start();
    struct Case {
        const char* mode;
        QString output;
    };
    // Keep bsp2aas first: it makes box.aas, the file the cluster and reach cases name again.
    // bsp2map turns the .bsp back into a map under a name of its own, so the source box.map is not
    // its output.
    const Case cases[] = { { "bsp2aas", "box.aas" }, { "bsp2map", "box_decompiled.map" },
        { "cluster", "box.aas" }, { "reach", "box.aas" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // buildBotFile takes this function to fill in the dialog for the mode. The same program
        // serves all four modes, so the values are set again for each one and do not rely on what
        // the last pass left.
        buildBotFile(app, c.mode, c.output, [](dialogs::BotFileDialog& b) {
            b.breadthfirst->setValue(1); // -breadthfirst
            b.threads->setValue(1); // -threads, count left empty
            b.threadCount->clear();
        });
        // The space after the option makes it match as a whole word with something following it on
        // the line.
        EXPECT_TRUE(textOf(rig.game + "bspc.bat").contains("-breadthfirst "))
            << textOf(rig.game + "bspc.bat").toStdString();
    }
}

} // namespace

TEST_F(RealBuild, ALeakStopsTheBuildAtVisWhenAskedAndOnlyThen)
{
    // Writes the leaking map over the sealed one at the same path, before the program starts, so
    // names and paths stay those of the other tests.
    writeBytes(map, QByteArray::fromStdString(testMapText(TestMap::Leaking)));
    auto& app = start();
    auto& f = app.windows().mainWindow();
    // The action is a toggle: this trigger switches stopping on, and the one further down switches
    // it off again.
    f.action(shell::MenuAction::StopOnError)->trigger();
    ASSERT_TRUE(f.mapList()->setFileName("box.map").ok());
    app.windows().frame().button(shell::ToolbarButton::Build)->trigger();
    ASSERT_TRUE(waitFor("the rest of the script does not run", terminalLog, 60000))
        << textOf(terminalLog).toStdString();
    // BSP said the map leaked and went on; VIS, without a portal file, is the line that failed.
    const QString console = textOf(terminalLog);
    EXPECT_TRUE(textOf(junk).contains("leaked")) << textOf(junk).toStdString();
    EXPECT_TRUE(console.contains(QRegularExpression("line 2 failed with status 1: .* -vis ")))
        << console.toStdString();
    EXPECT_TRUE(console.contains("Press any key to continue"));
    // LIGHT, the bot file and the game all come after VIS in the script, so this check and the
    // ones below show that nothing behind the failed line ran.
    EXPECT_FALSE(console.contains(" -light ")) << console.toStdString();
    EXPECT_FALSE(console.contains("-bsp2aas")) << console.toStdString();
    EXPECT_FALSE(QFileInfo::exists(rig.maps + "/box.aas"));
    EXPECT_FALSE(textOf(record).contains("== quake3.exe")) << textOf(record).toStdString();

    // Without it the build goes on to the game as it always did.
    QFile::remove(terminalLog);
    f.action(shell::MenuAction::StopOnError)->trigger();
    build(app);
    EXPECT_TRUE(textOf(terminalLog).contains(" -light ")) << textOf(terminalLog).toStdString();
    // The terminal log was removed before this second build, so the stop message of the first one
    // cannot be found here by mistake.
    EXPECT_FALSE(textOf(terminalLog).contains("the rest of the script does not run"));
}

TEST_F(RealBuild, FinalWithTheBotFilePickedInTheWindowBuildsWithF5)
{
    auto& app = start();
    // Starts the questions to the compilers about their options. The answers come later, which is
    // why the list is polled below.
    app.builds().compilerPathKnown();
    QComboBox* choice = app.windows().mainWindow().profiles()->choice();
    // Listed once the real compilers have told their options.
    ASSERT_TRUE(QTest::qWaitFor([&] { return choice->findText("Final + bot file") > 0; }, 60000));
    const int index = choice->findText("Final + bot file");
    // Qt sends activated() for a user's choice but not for setCurrentIndex(), so the signal is
    // emitted by hand after the index is set.
    choice->setCurrentIndex(index);
    emit choice->activated(index);
    // The old .bsp and .aas are removed so that the wait and the checks at the end can be met only
    // by files of this build.
    QFile::remove(bsp);
    const QString aas = rig.maps + "/box.aas";
    QFile::remove(aas);
    ASSERT_TRUE(app.windows().mainWindow().mapList()->setFileName(QFileInfo(map).fileName()).ok());
    app.windows().mainWindow().buildMenuItem(shell::BuildMenuItem::Build)->trigger();
    // A message box here means the build was refused. Checking first shows its text at once, where
    // the wait below would run for two minutes.
    ASSERT_TRUE(rig.presenter.shown.empty()) << rig.presenter.texts().join("|").toStdString();
    // The bot file is the script's last build.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(aas).size() > 0; }, 120000))
        << textOf(terminalLog).toStdString();
    const QString script = textOf(rig.game + "tessark.bat");
    EXPECT_TRUE(script.contains(" -meta ")) << script.toStdString();
    // One unbroken string, so the order of the options is checked as well as their presence.
    EXPECT_TRUE(script.contains(" -light -patchshadows -fast -samples 2 -filter -bounce 8 "))
        << script.toStdString();
    EXPECT_TRUE(script.contains(" -optimize -forcesidesvisible -bsp2aas ")) << script.toStdString();
    expectLitAndVised("Final + bot file");
}
