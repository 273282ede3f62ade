// What the NetRadiant-custom module says and hands over, without the editor.

#include "ModuleText.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace tessark::netradiant;

TEST(ModuleText, CoreLogLinesGoToTheStreamOfTheirKind)
{
    const struct {
        const char* text;
        ConsoleLevel level;
    } cases[] = {
        { "Calling DispatchBSPCommand...", ConsoleLevel::Normal },
        { "Done\n", ConsoleLevel::Normal },
        { "got WM_DDE_DATA\n", ConsoleLevel::Normal },
        { "Tessark needs reloading\n", ConsoleLevel::Warning },
        { "WARNING: interface request failed for _QERAppBSPFrontendTable in TessarkPlugin\n",
            ConsoleLevel::Warning },
        { "COM exception raised: no info on error\n", ConsoleLevel::Error },
        { "TessarkPlugin ERROR: Tessark instanciation failed\n", ConsoleLevel::Error },
        { "ERROR: Did not acknowledge\n", ConsoleLevel::Error },
        { "Error: unexpected WM_DDE_DATA received from a WM_DDE_REQUEST\n", ConsoleLevel::Error },
        { "the text ERROR: inside is no error\n", ConsoleLevel::Normal },
    };
    for (const auto& c : cases)
        EXPECT_EQ(levelOfLogText(c.text), c.level) << c.text;
}

// The console shows every byte as a Latin-1 character.
TEST(ModuleText, ConsoleBytesAreLatin1)
{
    EXPECT_EQ(consoleBytes("/maps/box.map\n"), "/maps/box.map\n");
    EXPECT_EQ(consoleBytes("/Quake 3 \xC3\x84/box.map"), "/Quake 3 \xC4/box.map");
    EXPECT_EQ(consoleBytes("\xE6\x97\xA5\xE6\x9C\xAC.map"), "??.map"); // 日本: not in Latin-1
    EXPECT_EQ(consoleBytes("raw \xC4 byte"), "raw \xC4 byte"); // not UTF-8: as it is
    EXPECT_EQ(consoleBytes(""), "");
}

class SavedMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_autofree gchar* made = g_dir_make_tmp("module-text-XXXXXX", nullptr);
        ASSERT_TRUE(made);
        dir = made;
        map = dir + "/box.map";
        std::ofstream(map) << "{\n}\n";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    long long writtenAt() const
    {
        GStatBuf info;
        g_stat(map.c_str(), &info);
        return (long long)info.st_mtim.tv_sec * G_USEC_PER_SEC + info.st_mtim.tv_nsec / 1000;
    }

    std::string dir, map;
};

TEST_F(SavedMap, OnlyAnExistingFileWithAFullPathCanBeCompiled)
{
    EXPECT_EQ(savedMapFile(map.c_str()), map);
    EXPECT_EQ(savedMapFile("unnamed.map"), std::nullopt) << "a new map that was never saved";
    EXPECT_EQ(savedMapFile("maps/box.map"), std::nullopt);
    EXPECT_EQ(savedMapFile((dir + "/gone.map").c_str()), std::nullopt);
    EXPECT_EQ(savedMapFile(dir.c_str()), std::nullopt) << "a folder";
    EXPECT_EQ(savedMapFile(nullptr), std::nullopt);
}

TEST_F(SavedMap, AnEditAfterTheLastWriteIsUnsaved)
{
    const long long written = writtenAt();
    EXPECT_EQ(saveState(map, std::nullopt), SaveState::Saved) << "no edit since the map was loaded";
    EXPECT_EQ(saveState(map, written - 1000), SaveState::Saved) << "edited, then saved";
    EXPECT_EQ(saveState(map, written + 1000), SaveState::Unsaved) << "saved, then edited";
    EXPECT_EQ(saveState(dir + "/gone.map", written + 1000), SaveState::Unknown);
}

TEST_F(SavedMap, TheBuildLineNamesTheFileAndWhatItCompiles)
{
    EXPECT_EQ(buildMapNote(map, SaveState::Saved), "Tessark: Build Map compiles box.map as last saved\n");
    EXPECT_EQ(buildMapNote(map, SaveState::Unknown), "Tessark: Build Map compiles box.map as last saved\n");
    EXPECT_EQ(buildMapNote(map, SaveState::Unsaved),
        "Tessark: box.map has unsaved changes: Build Map compiles it as last saved (File > Save first)\n");
}

// The undo system tells a plug-in when a command begins, also one that changes nothing; only a
// command that leaves a step on the undo stack is an edit.
TEST(ModuleText, EditLogCountsTheCommandsThatChangedTheMap)
{
    EditLog log;
    EXPECT_EQ(log.changedAt(0), std::nullopt) << "nothing since the map was loaded";
    log.began(100, 0);
    EXPECT_EQ(log.changedAt(0), std::nullopt) << "a command that changed nothing";
    log.began(200, 0);
    log.began(300, 1); // the command of 200 left a step
    EXPECT_EQ(log.changedAt(1), 200) << "the command of 300 changed nothing";
    log.stepped(400);
    EXPECT_EQ(log.changedAt(1), 400) << "an undo changes the map";
    log.cleared();
    EXPECT_EQ(log.changedAt(1), std::nullopt) << "another map was loaded";
    log.began(500, 63); // a full stack of 64 dropped its oldest step first
    EXPECT_EQ(log.changedAt(64), 500);
}
