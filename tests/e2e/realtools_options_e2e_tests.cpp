// The words a user adds in "More options" and the mod folder reach the real compilers and make
// a better map: merged surfaces, bounced light, a bot file, the mod's own textures.
#include "RealBuild.h"

#include <filesystem>

using namespace tessark;
using namespace tessark::testing;
using shell::Stage;

namespace {

// The two rooms, where merging surfaces and bouncing light have something to work on.
struct RealBuildOfRooms : RealBuild {
    void SetUp() override
    {
        RealBuild::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            placeMap(TestMap::TwoRooms, rig.maps + "/rooms.map");
    }
};

TEST_F(RealBuildOfRooms, MetaAndPatchmetaInBspMoreOptionsLeaveFewerDrawSurfaces)
{
    auto& app = start();
    auto& f = app.windows().mainWindow();
    f.basicAas()->setValue(0); // no bot file: this is about the map
    build(app);
    const BspReport normal = bspReport(q3map2, bsp.toStdString());

    f.modeButton(settings::Stage::Bsp, settings::StageMode::Custom)->click();
    typeMoreOptions(app, Stage::Bsp, "-meta -patchmeta");
    build(app);
    ASSERT_TRUE(textOf(rig.game + "tessark.bat").contains(" -meta -patchmeta \"" + map + "\""))
        << textOf(rig.game + "tessark.bat").toStdString();
    const BspReport merged = bspReport(q3map2, bsp.toStdString());
    EXPECT_GT(normal.drawSurfaces, 0) << normal.text;
    EXPECT_LT(merged.drawSurfaces, normal.drawSurfaces)
        << "BSP Normal: " << normal.drawSurfaces << ", -meta -patchmeta: " << merged.drawSurfaces << "\n"
        << merged.text;
}

TEST_F(RealBuildOfRooms, LightMoreOptionsLightTheMapWithABounce)
{
    auto& app = start();
    auto& f = app.windows().mainWindow();
    f.basicAas()->setValue(0);
    f.modeButton(settings::Stage::Light, settings::StageMode::Custom)->click();
    typeMoreOptions(app, Stage::Light, "-fast -samples 2 -filter -bounce 1");
    build(app);
    const BspReport report = bspReport(q3map2, bsp.toStdString());
    EXPECT_GE(report.lightmaps, 1) << report.text;
    // The compiler prints this header only when it lights the map again from its lit surfaces.
    EXPECT_TRUE(textOf(junk).contains("--- Radiosity (bounce 1 of 1) ---")) << textOf(junk).toStdString();
}

TEST_F(RealBuildOfRooms, BotFileMoreOptionsReachTheBotCompiler)
{
    compileWithoutVantrel();
    auto& app = start();
    buildBotFile(app, "bsp2aas", "rooms.aas",
        [](dialogs::BotFileDialog& b) { b.moreOptions->setText("-forcesidesvisible"); });
    EXPECT_TRUE(textOf(terminalLog).contains("forcesidesvisible = true"))
        << textOf(terminalLog).toStdString();
}

TEST_F(RealBuildOfRooms, TexturesOnlyInTheModFolderAreFoundWithFsGame)
{
    namespace fs = std::filesystem;
    fs::remove_all(fs::path(rig.game.toStdString()) / "baseq3" / "textures");
    writeTestTextures(rig.game.toStdString(), "baseoa");
    auto& app = start();
    auto& f = app.windows().mainWindow();
    f.basicAas()->setValue(0);
    const QString script = rig.game + "tessark.bat";

    // Without the mod folder the compiler looks in baseq3 only.
    build(app);
    EXPECT_TRUE(textOf(junk).contains("Couldn't find image for shader textures/tessark/trim"))
        << textOf(junk).toStdString();
    EXPECT_FALSE(textOf(script).contains("-fs_game")) << textOf(script).toStdString();

    // The game dialog's OK points the map list at the mod's maps folder.
    QDir().mkpath(rig.game + "baseoa/maps");
    placeMap(TestMap::TwoRooms, rig.game + "baseoa/maps/rooms.map");
    f.action(shell::MenuAction::GameSettings)->trigger();
    auto& game = app.windows().gameDialog();
    game.fsGame->setValue(1);
    game.gameName->setText("baseoa");
    game.okButton->click();
    ASSERT_EQ(f.mapList()->path(), rig.game + "baseoa/maps");
    build(app);
    EXPECT_FALSE(textOf(junk).contains("Couldn't find image")) << textOf(junk).toStdString();
    EXPECT_TRUE(QFileInfo::exists(bsp));
    const QString compiler = "\"" + rig.game + "q3map.exe\"";
    const QString fsGame = "-fs_basepath \"" + rig.game + "\" -fs_game \"baseoa\" ";
    const QStringList lines = textOf(script).split("\r\n");
    ASSERT_EQ(lines.filter(compiler).size(), 3) << textOf(script).toStdString(); // BSP, VIS, LIGHT
    for (const QString& line : lines.filter(compiler))
        EXPECT_TRUE(line.contains(fsGame)) << line.toStdString();
}

} // namespace
