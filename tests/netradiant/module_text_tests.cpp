// What the NetRadiant-custom module says and hands over, without the editor.

#include "ModuleText.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace tessark::netradiant;

// Pins down the text and path helpers the editor module relies on: the level of a log line, the
// bytes given to the console, which map may be compiled, and the notes about leaks and builds.
// Tests on plain strings call a helper and compare its result; those on SavedMap first get a real
// map file in a temporary folder. Messages are compared whole, final newline included, so
// rewording one in the module means changing it here too.
TEST(ModuleText, CoreLogLinesGoToTheStreamOfTheirKind)
{
    // An error marker counts by its place: "ERROR: " opens the line or follows "TessarkPlugin ",
    // while the last row has it in mid-sentence and stays Normal.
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
    // The UTF-8 pair C3 84 is U+00C4, which fits in one Latin-1 byte, C4.
    EXPECT_EQ(consoleBytes("/Quake 3 \xC3\x84/box.map"), "/Quake 3 \xC4/box.map");
    // One question mark stands for each character, not each byte: six bytes become two marks.
    EXPECT_EQ(consoleBytes("\xE6\x97\xA5\xE6\x9C\xAC.map"), "??.map"); // 日本: not in Latin-1
    // C4 would open a two-byte UTF-8 sequence, but a space cannot continue it.
    EXPECT_EQ(consoleBytes("raw \xC4 byte"), "raw \xC4 byte"); // not UTF-8: as it is
    EXPECT_EQ(consoleBytes(""), "");
}

class SavedMap : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GLib creates the folder and returns an allocated name, freed when SetUp returns, so dir
        // keeps a copy.
        g_autofree gchar* made = g_dir_make_tmp("module-text-XXXXXX", nullptr);
        ASSERT_TRUE(made);
        dir = made;
        map = dir + "/box.map";
        // The unnamed stream closes at the end of this statement, so the file is complete before
        // the test body runs.
        std::ofstream(map) << "{\n}\n";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string dir, map;
};

TEST_F(SavedMap, OnlyAnExistingFileWithAFullPathCanBeCompiled)
{
    EXPECT_EQ(savedMapFile(map.c_str()), map);
    EXPECT_EQ(savedMapFile("unnamed.map"), std::nullopt) << "a new map that was never saved";
    // Having a folder part is not enough: the path must be absolute.
    EXPECT_EQ(savedMapFile("maps/box.map"), std::nullopt);
    EXPECT_EQ(savedMapFile((dir + "/gone.map").c_str()), std::nullopt);
    EXPECT_EQ(savedMapFile(dir.c_str()), std::nullopt) << "a folder";
    EXPECT_EQ(savedMapFile(nullptr), std::nullopt);
}

// The pointfile's line follows the map compiled: the open map's leak is in the views (or, when
// the editor's command could not run, it says how to show it); another map's is beside that map.
TEST(ModuleText, TheLeakLineSaysWhereThePathIsAndHowItShows)
{
    const std::string pointfile = "/q3/baseq3/maps/boxleak.lin";
    EXPECT_EQ(pointfileNote(pointfile, LeakShown::InViews),
        "Tessark: the leak's path is in /q3/baseq3/maps/boxleak.lin: shown in the views (File > Pointfile "
        "hides it)\n");
    EXPECT_EQ(pointfileNote(pointfile, LeakShown::NotShown),
        "Tessark: the leak's path is in /q3/baseq3/maps/boxleak.lin: File > Pointfile shows it\n");
    EXPECT_EQ(pointfileNote(pointfile, LeakShown::OtherMap),
        "Tessark: the leak's path is in /q3/baseq3/maps/boxleak.lin, beside the map compiled, which is not "
        "the open map\n");
}

TEST(ModuleText, TheCompiledMapIsTheOpenOneWhenTheirPathsNameOneFile)
{
    struct Case {
        const char* compiled;
        const char* open;
        bool same;
    };
    // The test creates none of these files, so the second and third rows must match by tidying the
    // path: "//" and "/./" collapse, and "tmp/.." cancels out.
    const Case cases[] = {
        { "/q3/baseq3/maps/box.map", "/q3/baseq3/maps/box.map", true },
        { "/q3//baseq3/./maps/box.map", "/q3/baseq3/maps/box.map", true },
        { "/q3/baseq3/tmp/../maps/box.map", "/q3/baseq3/maps/box.map", true },
        { "/q3/baseq3/maps/boxleak.map", "/q3/baseq3/maps/box.map", false },
        { "/q3/baseq3/maps/box.map", "unnamed.map", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(sameFile(c.compiled, c.open), c.same) << c.compiled << " / " << c.open;
}

TEST_F(SavedMap, TheBuildLinesNameTheFile)
{
    // The fixture's map is a full path, yet the notes carry only its last part.
    EXPECT_EQ(buildMapNote(map, false), "Tessark: Build Map compiles box.map as last saved\n");
    EXPECT_EQ(buildMapNote(map, true), "Tessark: Build Map saved and built box.map\n");
    EXPECT_EQ(unsavedMapFailure(map), "Tessark: box.map was not saved: Build Map sends nothing\n");
}
