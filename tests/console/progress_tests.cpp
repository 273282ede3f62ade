// The pure pieces of the console's build view: which stage a line is, what a compiler's output
// says about its phase, progress and warnings, the figures of a .bsp, the history and the texts.
#include "BspFigures.h"
#include "BuildHistory.h"
#include "CompilerOutput.h"
#include "LineStage.h"
#include "ResultText.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

using namespace tessark::console;

namespace {

// Checks the console's build view without running a compiler. describeLine turns a command line
// into a stage, CompilerOutput turns fed text into phase and percent events and hands lines to a
// WarningTally, bspFigures counts what a map file holds, and BuildHistory keeps figures and times
// to compare with the next build. The text functions then turn such results into what the user
// reads. Inputs are recorded snippets, short literals and map files built in memory, and expected
// values are exact, so a change of wording or rounding shows up here.
struct StageCase {
    const char* name;
    std::vector<std::string> words;
    Stage stage;
    std::string label;
    std::string map;
};

// The map is picked by more than its extension: the cp line names two .bsp files and still has no
// map, and the game's "+devmap arena" gives none either. Values of options such as -connect and
// -samples must not be taken for it. Extensions match in either case, and the path comes back as
// written, as with Arena.BSP.
const StageCase stageCases[] = {
    { .name = "BSP without a flag on a .map",
        .words = { "/q/q3map.exe", "-fs_basepath", "/q/", "-meta", "/q/baseq3/maps/arena.map" },
        .stage = Stage::Bsp,
        .label = "BSP",
        .map = "/q/baseq3/maps/arena.map" },
    { .name = "BSP flagged, with -connect",
        .words = { "q3map2", "-bsp", "-connect", "127.0.0.1:39000", "arena.map" },
        .stage = Stage::Bsp,
        .label = "BSP",
        .map = "arena.map" },
    { .name = "VIS",
        .words = { "/q/q3map.exe", "-vis", "-saveprt", "/q/maps/arena.bsp" },
        .stage = Stage::Vis,
        .label = "VIS",
        .map = "/q/maps/arena.bsp" },
    { .name = "LIGHT with options after the flag",
        .words = { "/q/q3map2", "-light", "-fast", "-samples", "2", "/q/maps/arena.bsp" },
        .stage = Stage::Light,
        .label = "LIGHT",
        .map = "/q/maps/arena.bsp" },
    { .name = "VLIGHT",
        .words = { "q3map", "-vlight", "a.bsp" },
        .stage = Stage::Vlight,
        .label = "VLIGHT",
        .map = "a.bsp" },
    { .name = "the bot file by bspc.exe",
        .words = { "/q/bspc.exe", "-bsp2aas", "/q/maps/arena.bsp" },
        .stage = Stage::BotFile,
        .label = "bot file",
        .map = "/q/maps/arena.bsp" },
    { .name = "the bot file by mbspc.x86_64",
        .words = { "/t/mbspc.x86_64", "-reach", "/q/maps/Arena.BSP" },
        .stage = Stage::BotFile,
        .label = "bot file",
        .map = "/q/maps/Arena.BSP" },
    { .name = "the game",
        .words = { "/q/quake3.exe", "+set", "g_gametype", "0", "+devmap", "arena" },
        .stage = Stage::Game,
        .label = "game",
        .map = "" },
    { .name = "another program by its file name",
        .words = { "/usr/bin/cp", "a.bsp", "b.bsp" },
        .stage = Stage::Other,
        .label = "cp",
        .map = "" },
};

TEST(ConsoleLineStage, namesTheStageOfEachKindOfLine)
{
    for (const StageCase& c : stageCases) {
        SCOPED_TRACE(c.name);
        const LineStart line = describeLine(3, c.words);
        EXPECT_EQ(line.stage, c.stage);
        EXPECT_EQ(line.label, c.label);
        EXPECT_EQ(line.map, c.map);
        EXPECT_EQ(line.number, 3u);
    }
    // A BSP line names its .map, yet the figures come from the .bsp beside it, so the extension is
    // exchanged and the directory kept.
    EXPECT_EQ(bspOf(describeLine(1, { "q3map2", "/m/arena.map" })), "/m/arena.bsp");
}

// What the parser told, as text: "phase NAME", "percent N".
struct Recorder : BuildEvents {
    // One list for both kinds of event, so a percent can be assigned to the phase it followed.
    std::vector<std::string> seen;
    void lineBegan(const LineStart&) override { }
    void phaseBegan(std::string_view phase) override { seen.push_back("phase " + std::string(phase)); }
    void percentChanged(int percent) override { seen.push_back("percent " + std::to_string(percent)); }
    void lineEnded(const LineEnd&) override { }
    void buildEnded(const BuildResult&) override { }
};

std::string snippet(const char* name)
{
    // Binary mode keeps carriage returns as recorded; the parser has to deal with them.
    std::ifstream in(std::string(SNIPPETS) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // A missing snippet reads as empty text, which would otherwise surface only as confusing
    // failures further on.
    EXPECT_FALSE(text.str().empty()) << name;
    return text.str();
}

// Fed whole and byte by byte, as a slow compiler writes it: the same events.
std::vector<std::string> eventsOf(
    const std::string& output, WarningTally& warnings, std::string* error = nullptr)
{
    Recorder whole, bytewise;
    // The second parser gets its own tally; with a shared one, each warning would count twice for
    // the caller.
    WarningTally unused;
    CompilerOutput a(whole, warnings), b(bytewise, unused);
    a.feed(output);
    a.finish();
    // Each view covers one loop variable and is valid only during the call, so the parser has to
    // copy what it needs for an unfinished line.
    for (const char c : output)
        b.feed(std::string_view(&c, 1));
    b.finish();
    EXPECT_EQ(whole.seen, bytewise.seen);
    if (error)
        *error = a.fatalError();
    return whole.seen;
}

// Each phase's percents, in order.
std::vector<std::pair<std::string, std::vector<int>>> phases(const std::vector<std::string>& events)
{
    // A phase that comes twice gets two entries, and a percent before the first phase is dropped.
    // For example "phase A", "percent 2", "percent 100", "phase B" gives A with 2 and 100, then B
    // with none. The offsets 6 and 8 are the lengths of "phase " and "percent ".
    std::vector<std::pair<std::string, std::vector<int>>> out;
    for (const std::string& e : events) {
        if (e.rfind("phase ", 0) == 0)
            out.push_back({ e.substr(6), {} });
        else if (!out.empty())
            out.back().second.push_back(std::stoi(e.substr(8)));
    }
    return out;
}

TEST(ConsoleCompilerOutput, followsQ3map2sPhasesAndCountersToAHundredEach)
{
    WarningTally warnings;
    const auto light = phases(eventsOf(snippet("q3map2-light.txt"), warnings));
    std::vector<std::string> counted;
    for (const auto& [phase, percents] : light) {
        SCOPED_TRACE(phase);
        for (size_t i = 1; i < percents.size(); ++i)
            EXPECT_GT(percents[i], percents[i - 1]);
        // Phases without a counter are passed over here, so `counted` lists just those that
        // reported progress, repeats included.
        if (!percents.empty()) {
            // The counter's leading 0 makes no event of its own; the first percent told is 2.
            EXPECT_EQ(percents.front(), 2);
            EXPECT_EQ(percents.back(), 100);
            counted.push_back(phase);
        }
    }
    // "Subsampling...0.collapsing..." is no counter.
    const std::vector<std::string> expected = { "TraceGrid", "MapRawLightmap", "FloodlightRawLightmap",
        "IlluminateRawLightmap", "IlluminateVertexes", "Radiosity (bounce 1 of 2)", "IlluminateRawLightmap",
        "IlluminateVertexes", "Radiosity (bounce 2 of 2)", "IlluminateRawLightmap", "IlluminateVertexes" };
    EXPECT_EQ(counted, expected);

    const auto vis = phases(eventsOf(snippet("q3map2-vis.txt"), warnings));
    ASSERT_FALSE(vis.empty());
    EXPECT_EQ(vis.back().first, "PassagePortalFlow (20)");
    EXPECT_EQ(vis.back().second.back(), 100);
    // The same tally went through the light and the vis snippet, so this covers both outputs.
    EXPECT_TRUE(warnings.groups().empty());
}

TEST(ConsoleCompilerOutput, followsMbspcsHeadersAndPercentsBetweenCarriageReturns)
{
    WarningTally warnings;
    const auto bot = phases(eventsOf(snippet("mbspc-bsp2aas.txt"), warnings));
    std::vector<std::string> names;
    for (const auto& [phase, percents] : bot)
        names.push_back(phase);
    EXPECT_EQ(names.front(), "Q3_LoadMapFromBSP");
    EXPECT_NE(std::find(names.begin(), names.end(), "Brush CSG"), names.end());
    const auto reach = std::find_if(
        bot.begin(), bot.end(), [](const auto& p) { return p.first == "calculating reachability"; });
    // Must stop the test here: the next line dereferences the iterator.
    ASSERT_NE(reach, bot.end());
    EXPECT_EQ(reach->second, (std::vector<int> { 66, 100 }));
}

TEST(ConsoleCompilerOutput, keepsTheFatalErrorAndAFixedHeadOfALongLine)
{
    WarningTally warnings;
    std::string error;
    // After a bare ERROR banner the message is the line that follows. The second form below has it
    // on the same line, where only the "ERROR: " in front is dropped and the asterisks stay.
    eventsOf("--- Vis ---\n************ ERROR ************\nError opening /m/leak.prt: No such file or "
             "directory\n",
        warnings, &error);
    EXPECT_EQ(error, "Error opening /m/leak.prt: No such file or directory");
    eventsOf("ERROR: **** leaked ****\n", warnings, &error);
    EXPECT_EQ(error, "**** leaked ****");

    // 100 MB without a line end: the head is kept, the rest passes.
    Recorder events;
    CompilerOutput output(events, warnings);
    const std::string block(1 << 20, 'x');
    // The prefix makes the endless line a warning, so the tally's example reveals how much of it
    // was kept. The blocks add 100 times 1,048,576 bytes.
    output.feed("WARNING: ");
    for (int i = 0; i < 100; ++i)
        output.feed(block);
    // Without a line end, finish() is what closes the line and passes it on to the tally.
    output.finish();
    const auto groups = warnings.groups();
    ASSERT_FALSE(groups.empty());
    EXPECT_EQ(groups.back().example.size(), CompilerOutput::lineHead);
}

struct WarningCase {
    const char* line;
    WarningKind kind;
};

TEST(ConsoleWarningTally, groupsByKindWithCountAndFirstExample)
{
    // The words alone do not decide the kind: "WARNING: Entity 3" belongs to an entity, while "no
    // entities inside" falls under Other. The error banner and the leafs line must leave no trace
    // in the counts.
    const WarningCase cases[] = {
        { "WARNING: Couldn't find image for shader textures/tessark/nosuch", WarningKind::MissingTexture },
        { "WARNING: Couldn't find image for shader textures/tessark/other", WarningKind::MissingTexture },
        { "******* leaked *******", WarningKind::Leak },
        { "Entity 2, Brush 0: Entity leaked", WarningKind::Leak }, // names the leak, counts no second
        { "Entity 0, Brush 12: duplicate plane", WarningKind::EntityOrBrush },
        { "WARNING: Entity 3 (light) has no origin", WarningKind::EntityOrBrush },
        { "************ ERROR ************", WarningKind::Other }, // not a warning
        { "ERROR: MAX_MAP_DRAW_SURFS (131072) exceeded", WarningKind::Overflow },
        { "WARNING: Unknown option \"-vlight\"", WarningKind::Other },
        { "WARNING: no entities inside", WarningKind::Other },
        { "   12 leafs filled", WarningKind::Other }, // not a warning
    };
    WarningTally tally;
    for (const WarningCase& c : cases)
        tally.addLine(c.line);
    const auto groups = tally.groups();
    ASSERT_EQ(groups.size(), 5u);
    EXPECT_EQ(groups[0].kind, WarningKind::MissingTexture);
    EXPECT_EQ(groups[0].count, 2u);
    EXPECT_EQ(groups[0].example, cases[0].line);
    EXPECT_EQ(groups[1].kind, WarningKind::Leak);
    EXPECT_EQ(groups[1].count, 1u);
    // The leak is the exception to keeping the first example: the line that names the entity
    // replaces the bare banner, while the count stays 1.
    EXPECT_EQ(groups[1].example, "Entity 2, Brush 0: Entity leaked");
    EXPECT_EQ(groups[2].count, 2u);
    EXPECT_EQ(groups[3].kind, WarningKind::Overflow);
    EXPECT_EQ(groups[4].kind, WarningKind::Other);
    // The unknown option and "no entities inside" make 2; the two lines that are no warnings would
    // have made it 4.
    EXPECT_EQ(groups[4].count, 2u);
    EXPECT_TRUE(tally.leaked());
}

// An IBSP 46 file with `sizes` as the lengths of its 17 lumps, laid one after the other.
std::string bspFile(const std::vector<std::pair<int, std::string>>& lumps, int version = 46)
{
    std::string file = "IBSP";
    // Writes the lowest byte first, as the format stores its integers: 46 becomes 2E 00 00 00.
    auto put = [&file](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file += char(v >> (8 * i) & 0xff);
    };
    put(std::uint32_t(version));
    std::string body;
    // The first lump starts behind the header: 4 bytes of magic, 4 of version and 17 pairs of
    // offset and length, 144 bytes in all.
    std::uint32_t offset = 8 + 17 * 8;
    std::vector<std::string> contents(17);
    for (const auto& [lump, bytes] : lumps)
        contents[size_t(lump)] = bytes;
    // The directory goes into `file` and the contents into `body`, because all 17 entries must
    // stand before the first lump. A lump that was not given still gets an entry, with length 0
    // and the current offset.
    for (const std::string& c : contents) {
        put(offset);
        put(std::uint32_t(c.size()));
        offset += std::uint32_t(c.size());
        body += c;
    }
    return file + body;
}

TEST(ConsoleBspFigures, countsAsTheCompilersInfoDoesAndRefusesWhatIsNoMap)
{
    // The braces inside the quoted message must not count as an entity, so the right answer is 2.
    const std::string entities
        = "{\n\"classname\" \"worldspawn\"\n\"message\" \"a { b }\"\n}\n{\n\"classname\" "
          "\"light\"\n}\n";
    // Lump sizes are the record size times the count wanted: 12 bytes for a brush times 48, 104
    // for a draw surface times 14, and 128 x 128 pixels of 3 bytes for each of 2 lightmaps. The
    // entity text ends in a zero byte.
    const std::string file = bspFile({ { 0, entities + '\0' }, { 8, std::string(12 * 48, 'b') },
        { 13, std::string(104 * 14, 's') }, { 14, std::string(128 * 128 * 3 * 2, 'l') } });
    const auto figures = bspFigures(file);
    ASSERT_TRUE(figures);
    EXPECT_EQ(figures->entities, 2);
    EXPECT_EQ(figures->brushes, 48);
    EXPECT_EQ(figures->drawSurfaces, 14);
    EXPECT_EQ(figures->lightmaps, 2);
    EXPECT_EQ(figures->bytes, file.size());

    EXPECT_FALSE(bspFigures(bspFile({}, 47))); // another game's version
    EXPECT_FALSE(bspFigures(file.substr(0, 100))); // a cut header
    // Lump 14 is the last with contents, so one byte less puts its end past the end of the file.
    EXPECT_FALSE(bspFigures(file.substr(0, file.size() - 1))); // a lump past the end
    EXPECT_FALSE(bspFigures("IBSP"));
}

TEST(ConsoleBuildHistory, remembersTheLastBuildOfEachMapWithinItsBound)
{
    QTemporaryDir dir;
    // The directories in this path do not exist yet: the lookup has to cope with that, and the
    // first remember has to create them.
    const BuildHistory history(dir.filePath("state/tessark/builds").toStdString());
    EXPECT_FALSE(history.find("/m/arena.bsp"));
    // The figures are draw surfaces, lightmaps, brushes, entities and bytes, in that order; the
    // stage times are milliseconds.
    const PastBuild first { MapFigures { 906, 3, 120, 40, 512000 },
        { { "BSP", 2000 }, { "LIGHT", 190000 } } };
    ASSERT_TRUE(history.remember("/m/arena.bsp", first));
    const PastBuild second { MapFigures { 698, 3, 120, 41, 420000 },
        { { "BSP", 2400 }, { "LIGHT", 62000 } } };
    const auto before = history.find("/m/arena.bsp");
    ASSERT_TRUE(before);
    const std::vector<Change> changes = changesSince(*before, second);
    std::string text;
    for (const Change& c : changes)
        text += c.what + " " + c.before + " > " + c.after + "; ";
    // Only differences are listed: lightmaps and brushes are equal, and BSP's 2000 and 2400 ms
    // both show as 0:02. 512000 / 1024 gives 500 KB, 420000 / 1024 gives 410 KB, and 190000 ms is
    // 3:10.
    EXPECT_EQ(text, "draw surfaces 906 > 698; entities 40 > 41; size 500 KB > 410 KB; LIGHT 3:10 > 1:02; ");

    for (size_t i = 0; i < BuildHistory::maxMaps + 20; ++i)
        ASSERT_TRUE(history.remember("/m/map" + std::to_string(i) + ".bsp", second));
    EXPECT_FALSE(history.find("/m/arena.bsp")); // the oldest went
    // The loop stored map0 to map219, 20 more than fit, so map20 is the oldest left and map19 the
    // last to go. These numbers assume a bound of 200 and must change with maxMaps.
    EXPECT_TRUE(history.find("/m/map219.bsp"));
    EXPECT_TRUE(history.find("/m/map20.bsp"));
    EXPECT_FALSE(history.find("/m/map19.bsp"));
    // A path with a tab is refused with false, not stored in some altered form.
    EXPECT_FALSE(history.remember("/m/tab\there.bsp", second));
}

TEST(ConsoleResultText, showsLinesWarningsFiguresAndChanges)
{
    BuildResult result;
    const auto line = [](size_t n, const char* label, LineStatus status, int exit, long ms) {
        return LineRecord { LineStart { n, Stage::Other, label, "", "" },
            LineEnd { n, status, exit, std::chrono::milliseconds(ms) }, "" };
    };
    // Times are cut to whole seconds: 1500 ms shows as 0:01 and 200 ms as 0:00. The differing
    // status lengths also test the padding that lines up the time column.
    result.lines = { line(1, "BSP", LineStatus::Done, 0, 1500), line(2, "VIS", LineStatus::Failed, 1, 200) };
    result.lines[1].error = "Error opening /m/arena.prt: No such file or directory";
    result.warnings = { { WarningKind::Leak, 1, "Entity 2, Brush 0: Entity leaked" } };
    result.bsp = "/m/arena.bsp";
    result.pointfile = "/m/arena.lin";
    // Sizes round to the nearest KB: 73636 / 1024 is 71.9 and shows as 72.
    result.figures = MapFigures { 698, 3, 120, 41, 73636 };
    result.changes = { { "draw surfaces", "906", "698" }, { "LIGHT", "3:10", "1:02" } };
    const std::string text = resultText(result);
    // Each part is searched for on its own, so their order in the text is not checked.
    for (const char* part : { "--- Build of arena ---\n", "  line 1   BSP  done               0:01\n",
             "  line 2   VIS  failed (status 1)  0:00  Error opening /m/arena.prt",
             "1 \u00d7 the map leaks, first: Entity 2, Brush 0: Entity leaked\n",
             "    pointfile: /m/arena.lin\n", "Stop at a Failing Stage",
             "arena.bsp: 698 draw surfaces, 3 lightmaps, 120 brushes, 41 entities, 72 KB\n",
             "Since its last build: draw surfaces 906 \u2192 698, LIGHT 3:10 \u2192 1:02\n" })
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;

    const LiveLine live { "LIGHT", "IlluminateRawLightmap", 45, 62000, "arena" };
    // The bar has 20 cells, and 45 percent fills 9 of them.
    EXPECT_EQ(statusText(live, 200), "[LIGHT] IlluminateRawLightmap  #########...........  45%  1:02");
    // A narrow terminal cuts the text at its width, here after 10 characters, even in the middle
    // of a word.
    EXPECT_EQ(statusText(live, 10), "[LIGHT] Il");
    EXPECT_EQ(titleText(live), "LIGHT 45% \u2014 arena");
    // 3723 seconds are 3600 + 120 + 3. Hours appear here, while shorter times such as 3:10 go
    // without them.
    EXPECT_EQ(clockText(3723000), "1:02:03");
}

} // namespace
