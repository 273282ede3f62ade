// The real q3map2 and mbspc through vantrel-console on a terminal: LIGHT's phases rise to 100,
// the result lists every line, a missing texture and a leak are counted with what to do, and the
// map's figures are those of "q3map2 -info".
#include "RealTools.h"
#include "TerminalRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

using namespace tessark::testing;

namespace {

// Writes build scripts by hand, without the program's script writer, and runs them on a terminal,
// where the console draws its status lines. Builds within one test share the game folder and the
// saved state, so a later build can be compared with an earlier one.
class RealBuildOnTerminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        const RealCompilers tools = realCompilers();
        if (!tools.missing.empty())
            GTEST_SKIP() << tools.missing;
        q3map2 = tools.q3map2;
        mbspc = tools.mbspc;
        ASSERT_TRUE(temp.isValid());
        game = temp.filePath("game").toStdString() + "/";
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(game + "baseq3/maps")));
        writeTestTextures(game);
    }

    // The file closes on return, so the map is complete before build() runs. A failed assertion
    // leaves just this helper; the test body goes on.
    void writeMap(const std::string& name, const std::string& text)
    {
        QFile file(QString::fromStdString(game + "baseq3/maps/" + name + ".map"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), qint64(text.size()));
    }

    // The lines Vantrel writes for BSP, VIS, LIGHT -fast -samples 2 -bounce 2 and the bot file,
    // with Log on or off; run on a terminal to their end. (mbspc finds a -meta map leaking.)
    std::string build(const std::string& name, bool logged)
    {
        const std::string compiler = "\"" + q3map2 + "\" -fs_basepath \"" + game + "\"";
        // The opening quote is left unclosed on purpose: each use adds the extension and the
        // closing quote, as in rooms followed by .map" for BSP and .bsp" for the later stages.
        const std::string map = "\"" + game + "baseq3/maps/" + name;
        // Appends, so the three map stages gather in one file. The bot compiler's line does not
        // use it and prints to the terminal in both modes.
        const std::string log = logged ? ">>junk.txt" : "";
        const std::string script = compiler + " " + map + ".map\"" + log + "\r\n" + compiler + " -vis " + map
            + ".bsp\"" + log + "\r\n" + compiler + " -light -fast -samples 2 -bounce 2 " + map + ".bsp\""
            + log + "\r\n\"" + mbspc + "\" -bsp2aas " + map + ".bsp\"\r\n";
        QFile file(QString::fromStdString(game + "tessark.bat"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(script.data(), qint64(script.size()));
        // The file object lives until the function returns, so it is closed here by hand;
        // otherwise the console could read a script still partly in the buffer.
        file.close();
        // The console's state goes to the temporary folder. It lasts from one build to the next
        // within a test, and the user's own history neither affects the result nor is changed.
        TerminalRun run(game, { VANTREL_CONSOLE, "tessark.bat" },
            { "XDG_STATE_HOME=" + temp.filePath("state").toStdString() });
        // A failed line waits for a key after the result.
        if (run.readUntil("Press any key to continue . . .", 120000))
            run.send("k");
        run.finish(120000);
        return run.seen();
    }

    std::string q3map2, mbspc, game;
    QTemporaryDir temp;
};

// The percents of each LIGHT phase, in order, from the status lines drawn.
std::vector<std::pair<std::string, std::vector<int>>> lightPhases(const std::string& seen)
{
    // A list of pairs keeps the order of the phases and lets a name occur more than once, as when
    // a phase is run again for a bounce.
    std::vector<std::pair<std::string, std::vector<int>>> phases;
    for (const std::string& status : statusLines(seen)) {
        // rfind with position 0 tests for a prefix. The closing "[LIGHT] done" status is no phase
        // and is left out.
        if (status.rfind("[LIGHT] ", 0) != 0 || status.rfind("[LIGHT] done", 0) == 0)
            continue;
        const size_t percent = status.find('%');
        // The prefix "[LIGHT] " is 8 characters long and two spaces end the name. In "[LIGHT]
        // TraceGrid   45%" the spaces start at 17, so 17 - 8 = 9 characters give "TraceGrid". With
        // no double space the count is huge and substr takes the rest.
        const std::string phase = status.substr(8, status.find("  ", 8) - 8);
        // A status without a percent also opens a new entry. A phase that runs twice in a row is
        // thus split when such a status comes between, and its fall from 100 to a low number is
        // not read as going backwards.
        if (phases.empty() || phases.back().first != phase || percent == std::string::npos)
            phases.push_back({ phase, {} });
        // Takes the three characters before the sign: " 45" gives 45 and "100" gives 100, as stoi
        // skips leading spaces. The 8-character prefix has no percent sign, so percent - 3 cannot
        // go below zero.
        if (percent != std::string::npos)
            phases.back().second.push_back(std::stoi(status.substr(percent - 3, 3)));
    }
    return phases;
}

TEST_F(RealBuildOnTerminal, lightRisesToAHundredAndTheResultHasEveryLineAndTheMapsFigures)
{
    writeMap("rooms", testMapText(TestMap::TwoRooms));
    // The order matters: the pass with Log off is the first build of this map in a new state
    // folder, and the pass with Log on is the second. The last check uses logged to mean that an
    // earlier build is known.
    for (const bool logged : { false, true }) {
        SCOPED_TRACE(logged ? "Log on" : "Log off");
        const std::string seen = build("rooms", logged);
        int finished = 0;
        for (const auto& [phase, percents] : lightPhases(seen)) {
            for (size_t i = 1; i < percents.size(); ++i)
                EXPECT_GE(percents[i], percents[i - 1]) << phase;
            // Adds 1 for a phase whose last percent is 100. A phase that showed no percent adds
            // nothing, and the empty test keeps back() from being called on an empty list.
            finished += !percents.empty() && percents.back() == 100;
        }
        EXPECT_GE(finished, 5) << seen; // TraceGrid, MapRawLightmap, ... and each bounce's
        const size_t result = seen.find("--- Build of rooms ---");
        ASSERT_NE(result, std::string::npos) << seen;
        // The search starts at the result's heading, so status lines drawn during the build cannot
        // satisfy it.
        for (const char* line : { "  line 1   BSP       done", "  line 2   VIS       done",
                 "  line 3   LIGHT     done", "  line 4   bot file  done" })
            EXPECT_NE(seen.find(line, result), std::string::npos) << line << "\n" << seen.substr(result);

        // The expected figures come from asking the compiler about the finished .bsp, not from
        // fixed numbers, so a compiler that merges surfaces differently does not break the test.
        const BspReport info = bspReport(q3map2, game + "baseq3/maps/rooms.bsp");
        const std::string figures = "rooms.bsp: " + std::to_string(info.drawSurfaces) + " draw surfaces, "
            + std::to_string(info.lightmaps) + " lightmaps, " + std::to_string(info.brushes) + " brushes, "
            + std::to_string(info.entities) + " entities, ";
        EXPECT_GT(info.drawSurfaces, 0) << info.text;
        EXPECT_NE(seen.find(figures, result), std::string::npos) << figures << "\n"
                                                                 << seen.substr(result) << info.text;
        // The second build knows the first.
        EXPECT_EQ(seen.find("Since its last build:", result) != std::string::npos
                || seen.find("No change since its last build", result) != std::string::npos,
            logged)
            << seen.substr(result);
    }
}

TEST_F(RealBuildOnTerminal, aMissingTextureAndALeakAreCountedWithWhatToDo)
{
    std::string missing = testMapText(TestMap::Sealed);
    // "tessark/wall" is 12 characters long and just its first occurrence is replaced, which is why
    // the result must count 1 missing texture. A map text without that name would make replace()
    // throw.
    missing.replace(missing.find("tessark/wall"), 12, "tessark/nosuch");
    writeMap("missing", missing);
    writeMap("leaking", testMapText(TestMap::Leaking));

    // Built with Log on, so the compiler's warning goes to junk.txt; the result on the terminal
    // has to count it all the same.
    const std::string texture = build("missing", true);
    const size_t result = texture.find("--- Build of missing ---");
    ASSERT_NE(result, std::string::npos) << texture;
    EXPECT_NE(
        texture.find(
            "1 \u00d7 textures or shaders not found, first: WARNING: Couldn't find image for "
            "shader textures/tessark/nosuch\n    put them where the compiler looks: the game data folder",
            result),
        std::string::npos)
        << texture.substr(result);

    const std::string leak = build("leaking", false);
    const size_t leakResult = leak.find("--- Build of leaking ---");
    ASSERT_NE(leakResult, std::string::npos) << leak;
    // Cuts away what the compilers printed during the build, so the checks below look at the
    // result alone.
    const std::string tail = leak.substr(leakResult);
    EXPECT_NE(tail.find("the map leaks, first: Entity "), std::string::npos) << tail;
    EXPECT_NE(tail.find("    pointfile: " + game + "baseq3/maps/leaking.lin\n"), std::string::npos) << tail;
    EXPECT_NE(tail.find("Stop at a Failing Stage"), std::string::npos) << tail;
    EXPECT_NE(tail.find("  line 2   VIS       failed (status 1)"), std::string::npos) << tail;
    EXPECT_NE(tail.find("Error opening"), std::string::npos) << tail;
}

} // namespace
