// Builds with the real map compiler and bot-file compiler as q3map.exe and bspc.exe: what
// Vantrel writes must leave a lit, vised map and its bot file.
#include "ConsoleBuild.h"
#include "RealTools.h"

#include <QRegularExpression>

using namespace tessark;
using namespace tessark::testing;
using shell::Stage;

namespace {

struct RealBuild : ConsoleBuild {
    std::string q3map2;
    QString map, bsp, junk;

    void SetUp() override
    {
        const auto compiler = realQ3map2();
        const auto bots = realMbspc();
        if (!compiler)
            GTEST_SKIP() << missingToolReason("q3map2");
        if (!bots)
            GTEST_SKIP() << missingToolReason("mbspc");
        q3map2 = *compiler;
        // No "quake" in the game folder's path: the compiler must find the textures through
        // what the script tells it, not by guessing.
        makeGame("games/q3 é",
            { { "q3map.exe", QString::fromStdString(*compiler) },
                { "bspc.exe", QString::fromStdString(*bots) }, { "quake3.exe", TESSARK_STANDIN } });
        ASSERT_FALSE(rig.game.contains("quake", Qt::CaseInsensitive));
        writeTestTexture(rig.game.toStdString());
        map = rig.maps + "/box.map";
        bsp = rig.maps + "/box.bsp";
        junk = rig.game + "junk.txt";
        write(map, QByteArray::fromStdString(testMapText(TestMap::Sealed)));
    }

    // The toolbar's Build on box.map; waits for the game stand-in, the script's last line.
    void build(shell::Vantrel& app)
    {
        app.mainWindow().mapList->setFileName("box.map");
        app.frame().button(shell::ToolbarButton::Build)->trigger();
        ASSERT_TRUE(rig.presenter.shown.empty()) << rig.presenter.texts().join("|").toStdString();
        ASSERT_TRUE(waitFor("== quake3.exe", record, 60000)) << read(terminalLog).toStdString();
    }

    void expectLitAndVised(const char* what)
    {
        const BspReport report = bspReport(q3map2, bsp.toStdString());
        EXPECT_GE(report.lightmaps, 1) << what << "\n" << report.text;
        EXPECT_GT(report.visibility, 0) << what << "\n" << report.text;
        EXPECT_FALSE(read(junk).contains("Couldn't find image")) << what << "\n" << read(junk).toStdString();
    }
};

TEST_F(RealBuild, EveryStageNormalLeavesALitVisedMapAndItsBotFile)
{
    auto& app = start();
    build(app);
    expectLitAndVised("BSP, VIS, LIGHT Normal");
    EXPECT_TRUE(QFileInfo::exists(rig.maps + "/box.aas")) << read(terminalLog).toStdString();
    EXPECT_TRUE(read(junk).contains("--- WriteBSPFile") || read(junk).contains("Writing"))
        << read(junk).toStdString();
    // The compiler knew -fs_basepath and was told the game folder.
    EXPECT_TRUE(read(rig.game + "tessark.bat").contains("-fs_basepath \"" + rig.game + "\""));
}

TEST_F(RealBuild, VlightAfterVisKeepsTheVisibilityAndLightsTheMap)
{
    for (const bool custom : { false, true }) {
        SCOPED_TRACE(custom ? "VLIGHT Custom" : "VLIGHT Normal");
        QFile::remove(record);
        QFile::remove(bsp);
        auto& app = start();
        auto& f = app.mainWindow();
        f.basicAas->setValue(0); // no bot file: this is about the map
        (custom ? f.vlightCustom : f.vlightNormal)->click(); // LIGHT goes to None
        if (custom) {
            auto& d = app.stage(Stage::Vlight);
            d.box("v")->setValue(1); // -v
            d.box("threads")->setValue(1); // -threads, count left empty
            d.field("threadsValue")->clear();
        }
        build(app);
        expectLitAndVised(custom ? "VLIGHT Custom" : "VLIGHT Normal");
        EXPECT_TRUE(read(rig.game + "tessark.bat").contains(" -light -fast "))
            << read(rig.game + "tessark.bat").toStdString();
        rig.app.reset();
    }
}

TEST_F(RealBuild, EmptyThreadCountsInEveryStageStillBuild)
{
    auto& app = start();
    auto& f = app.mainWindow();
    f.basicAas->setValue(0);
    f.bspCustom->click(); // BSP, VIS and LIGHT Custom
    f.visCustom->click();
    f.lightCustom->click();
    for (Stage stage : { Stage::Bsp, Stage::Vis, Stage::Light }) {
        app.stage(stage).box("threads")->setValue(1);
        app.stage(stage).field("threadsValue")->setText(" ");
    }
    build(app);
    expectLitAndVised("-threads ticked, no count");
}

TEST_F(RealBuild, EveryBotFileModeWithBreadthfirstMakesItsOutput)
{
    ASSERT_EQ(std::system(("\"" + q3map2 + "\" -fs_basepath \"" + rig.game.toStdString() + "\" \""
                  + map.toStdString() + "\" >/dev/null 2>&1")
                              .c_str()),
        0);
    auto& app = start();
    struct Case {
        const char* mode;
        QString output;
    };
    const Case cases[] = { { "bsp2aas", "box.aas" }, { "bsp2map", "box_decompiled.map" },
        { "cluster", "box.aas" }, { "reach", "box.aas" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        QFile::remove(rig.maps + "/" + c.output);
        app.mainWindow().botOptions->click();
        auto& b = *app.botFileDialog();
        b.bspList->refresh();
        b.bspList->setFileName("box.bsp");
        b.findChild<QRadioButton*>(c.mode)->click();
        b.breadthfirst->setValue(1); // -breadthfirst
        b.threads->setValue(1); // -threads, count left empty
        b.threadCount->clear();
        b.buildButton->click();
        EXPECT_TRUE(read(rig.game + "bspc.bat").contains("-breadthfirst "))
            << read(rig.game + "bspc.bat").toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(rig.maps + "/" + c.output); }, 30000))
            << read(terminalLog).toStdString();
        b.closeButton->click(); // "&Close"
    }
}

} // namespace

TEST_F(RealBuild, ALeakStopsTheBuildAtVisWhenAskedAndOnlyThen)
{
    write(map, QByteArray::fromStdString(testMapText(TestMap::Leaking)));
    auto& app = start();
    auto& f = app.mainWindow();
    f.stopOnError->trigger();
    f.mapList->setFileName("box.map");
    app.frame().button(shell::ToolbarButton::Build)->trigger();
    ASSERT_TRUE(waitFor("the rest of the script does not run", terminalLog, 60000))
        << read(terminalLog).toStdString();
    // BSP said the map leaked and went on; VIS, without a portal file, is the line that failed.
    const QString console = read(terminalLog);
    EXPECT_TRUE(read(junk).contains("leaked")) << read(junk).toStdString();
    EXPECT_TRUE(console.contains(QRegularExpression("line 2 failed with status 1: .* -vis ")))
        << console.toStdString();
    EXPECT_TRUE(console.contains("Press any key to continue"));
    EXPECT_FALSE(console.contains(" -light ")) << console.toStdString();
    EXPECT_FALSE(console.contains("-bsp2aas")) << console.toStdString();
    EXPECT_FALSE(QFileInfo::exists(rig.maps + "/box.aas"));
    EXPECT_FALSE(read(record).contains("== quake3.exe")) << read(record).toStdString();

    // Without it the build goes on to the game as it always did.
    QFile::remove(terminalLog);
    f.stopOnError->trigger();
    build(app);
    EXPECT_TRUE(read(terminalLog).contains(" -light ")) << read(terminalLog).toStdString();
    EXPECT_FALSE(read(terminalLog).contains("the rest of the script does not run"));
}
