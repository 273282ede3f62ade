// A game as a package installs it: the player's writable folder holds only the maps, the
// textures lie read-only in a .pk3 of the installed data, and the base is baseoa.
#include "Pk3.h"
#include "RealBuild.h"

#include <filesystem>

using namespace tessark;
using namespace tessark::testing;

namespace {

struct RealBuildOfInstalledGame : RealBuild {
    QString data;

    void SetUp() override
    {
        RealBuild::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        namespace fs = std::filesystem;
        // The textures move into the data folder's package; the game folder keeps none.
        const QString scratch = rig.dir.filePath("pk3 contents");
        writeTestTextures(scratch.toStdString(), ".");
        data = rig.dir.filePath("usr/share/games/openarena") + "/";
        QDir().mkpath(data + "baseoa");
        writePk3((data + "baseoa/pak0.pk3").toStdString(), scratch.toStdString());
        fs::permissions(data.toStdString() + "baseoa", fs::perms::owner_write, fs::perm_options::remove);
        fs::remove_all((rig.game + "baseq3").toStdString());
        rig.maps = rig.game + "baseoa/maps";
        QDir().mkpath(rig.maps);
        placeMap(TestMap::Sealed, rig.maps + "/box.map");
    }
    void TearDown() override
    {
        if (!data.isEmpty())
            std::filesystem::permissions(data.toStdString() + "baseoa", std::filesystem::perms::owner_write,
                std::filesystem::perm_options::add);
        RealBuild::TearDown();
    }
};

TEST_F(RealBuildOfInstalledGame, TexturesInTheDataFoldersPk3AreFoundUnderBaseoa)
{
    for (const bool withData : { false, true }) {
        SCOPED_TRACE(withData ? "with Game data" : "without");
        EXPECT_TRUE(rig.store->saveSetting("MAIN", "GameData", withData ? data : QString()).ok());
        auto& app = start();
        EXPECT_EQ(app.windows().mainWindow().mapList()->path(), rig.maps) << "the base is baseoa";
        app.windows().mainWindow().basicAas()->setValue(0);
        build(app);
        const QString script = textOf(rig.game + "tessark.bat");
        EXPECT_TRUE(script.contains("-fs_basegame \"baseoa\"")) << script.toStdString();
        EXPECT_EQ(
            script.contains("-fs_basepath \"" + data + "\" -fs_basepath \"" + rig.game + "\""), withData)
            << script.toStdString();
        EXPECT_EQ(textOf(junk).contains("Couldn't find image"), !withData) << textOf(junk).toStdString();
        if (withData)
            expectLitAndVised("installed data");
        rig.app.reset();
    }
}

} // namespace
