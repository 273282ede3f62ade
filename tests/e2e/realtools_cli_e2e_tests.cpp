// `vantrel --build` from a shell with the real q3map2 and mbspc: the script the window's F5
// writes, run through vantrel-console here, its status the first failing line's.
#include "RealBuild.h"
#include "VantrelRun.h"

using namespace tessark;
using namespace tessark::testing;

namespace {

struct CommandLineBuild : RealBuild {
    QString script() const { return rig.game + "tessark.bat"; }
    // The window's F5 on the map as stored; the build runs to its end (the game stand-in).
    QByteArray windowScript()
    {
        auto& app = start();
        build(app);
        rig.app.reset();
        return bytesOf(script());
    }
    // The same with a profile applied first; the build runs to the pause after LIGHT, its last line.
    QByteArray windowScript(const QString& profile)
    {
        auto& app = start();
        EXPECT_TRUE(app.editorCommands().applyBuildProfile(profile).ok());
        EXPECT_TRUE(app.windows().mainWindow().mapList()->setFileName(QFileInfo(map).fileName()).ok());
        app.windows().frame().button(shell::ToolbarButton::Build)->trigger();
        EXPECT_TRUE(waitFor("Press any key to continue", terminalLog, 60000))
            << textOf(terminalLog).toStdString();
        rig.app.reset();
        return bytesOf(script());
    }
    VantrelRun vantrel(const QStringList& arguments) { return runVantrel(arguments, rig.dir.path()); }
};

TEST_F(CommandLineBuild, PrintsAndRunsTheScriptOfTheWindowsBuildAndLightsTheMap)
{
    const QByteArray fromWindow = windowScript();
    ASSERT_FALSE(fromWindow.isEmpty());
    for (const QString& named : { QString("box"), QString("box.map"), map }) {
        SCOPED_TRACE(named.toStdString());
        const VantrelRun printed = vantrel({ "--print-script", named });
        EXPECT_EQ(printed.exitCode, 0) << printed.err.toStdString();
        EXPECT_EQ(printed.out, fromWindow);
        EXPECT_EQ(printed.err, "");
    }

    QFile::remove(script());
    QFile::remove(bsp);
    writeBytes(junk, "the last build's log");
    const VantrelRun built = vantrel({ "--build", "box" });
    EXPECT_EQ(built.exitCode, 0) << built.out.toStdString() << built.err.toStdString();
    EXPECT_EQ(bytesOf(script()), fromWindow);
    expectLitAndVised("vantrel --build box");
    EXPECT_FALSE(textOf(junk).contains("the last build's log"));
    // The pause after LIGHT (ticked as shipped) said it did not wait.
    EXPECT_TRUE(built.out.contains("not waiting: the input is not a terminal")) << built.out.toStdString();
    EXPECT_TRUE(textOf(record).contains("== quake3.exe")) << textOf(record).toStdString();
}

TEST_F(CommandLineBuild, AProfileGivesTheScriptTheWindowWritesWithIt)
{
    const QByteArray fromWindow = windowScript("Final");
    for (const char* option : { " -meta ", " -patchshadows ", " -samples 2 ", " -filter ", " -bounce 8 " })
        EXPECT_TRUE(fromWindow.contains(option)) << option << "\n" << fromWindow.toStdString();
    const VantrelRun printed = vantrel({ "--print-script", "box", "--profile", "Final" });
    EXPECT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    EXPECT_EQ(printed.out, fromWindow);
    // The store's own setting is not changed by a profile on the command line.
    EXPECT_NE(vantrel({ "--print-script", "box" }).out, fromWindow);

    const VantrelRun listed = vantrel({ "--list-profiles" });
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_EQ(listed.out, "Quick test\nFinal\nFinal + bot file\nEntities only\n");
}

TEST_F(CommandLineBuild, ALeakFailsTheBuildWithOrWithoutStoppingAndNeverWaits)
{
    placeMap(TestMap::Leaking, rig.maps + "/box.map");
    const struct {
        const char* name;
        const char* stored; // "Stop at a Failing Stage"
        QStringList flags;
        bool stops;
    } cases[] = {
        { .name = "--stop-on-error", .stored = "False", .flags = { "--stop-on-error" }, .stops = true },
        { .name = "stored off", .stored = "False", .flags = {}, .stops = false },
        { .name = "stored on", .stored = "True", .flags = {}, .stops = true },
        { .name = "stored on, --no-stop-on-error",
            .stored = "True",
            .flags = { "--no-stop-on-error" },
            .stops = false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(rig.store->saveSetting("MAIN", "StopOnError", c.stored).ok());
        QFile::remove(record);
        const VantrelRun built = vantrel(QStringList { "--build", "box" } + c.flags);
        const QString said = QString::fromLocal8Bit(built.out + built.err);
        // VIS, without a portal file, is the line that failed; LIGHT after it succeeds.
        EXPECT_EQ(built.exitCode, 1) << said.toStdString();
        EXPECT_TRUE(textOf(junk).contains("leaked")) << textOf(junk).toStdString();
        EXPECT_EQ(said.contains(" -light "), !c.stops) << said.toStdString();
        EXPECT_EQ(said.contains("line 2 failed with status 1"), c.stops) << said.toStdString();
        EXPECT_EQ(textOf(record).contains("== quake3.exe"), !c.stops) << textOf(record).toStdString();
        EXPECT_TRUE(said.contains("not waiting: the input is not a terminal")) << said.toStdString();
    }
}

} // namespace
