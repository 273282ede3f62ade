// What a map compiler says of itself, and what the build script changes for today's compilers.
#include "OptionTicks.h"
#include "scripttext/CompilerHelp.h"
#include "scripttext/ScriptText.h"

#include <gtest/gtest.h>

using namespace tessark::scripttext;
using namespace tessark::scripttext::testing;

namespace {

// Feeds help text to readCompilerHelp and checks how the traits it finds change the command lines
// that buildScript writes. everyStage puts the traits into one shared set of inputs with four
// stages on; a test then alters a few fields and compares the resulting lines as exact text or by
// their start. The order of words within a line is therefore part of what is checked. s() turns a
// QString into a std::string, so the checks can compare it with plain literals and print it
// readably on a mismatch.
std::string s(const QString& text)
{
    return text.toStdString();
}

// The start of what q3map2 2.5.17n prints for "-help", wrapped descriptions included.
const char* const kQ3map2Help = R"(2.5.17n-git-10165e88
Usage: q3map2 [stage] [common options...] [stage options...] [stage source file]
       q3map2 -help [stage]

Common Options:
  -connect <address>        Talk to a NetRadiant instance using a specific XML 
                            based protocol
  -fs_basepath <path>       Sets the given path as main directory of the game 
                            (can be used more than once to look in multiple 
                            paths)
  -fs_game <gamename>       Sets extra game directory name to additionally load 
                            mod's resources from at higher priority
  -fs_basegame <gamename>   Overrides default game directory name (e.g. Q3A 
                            uses 'baseq3', OpenArena 'baseoa')
  -threads <N>              number of threads to use

Stages:
  -bsp                      BSP Stage
  -vis                      VIS Stage
  -light                    Light Stage
  -info                     Get info about BSP file
)";

// The traits are independent of each other: -fs_basepath is found even where no stage list is
// printed, while -vlight counts only as a row of the stage list.
TEST(CompilerHelp, ReadsStagesAndOptions)
{
    struct Case {
        const char* name;
        QByteArray output;
        // Filled by position in the rows below as three bare bools, so a new field must go last or
        // every row changes its meaning.
        bool listsStages, hasVlight, hasFsBasepath;
    };
    // The last row holds -vlight three times: in the description of -bsp, in an unindented
    // sentence, and as an indented row after that sentence. None may count, so the unindented line
    // has to end the stage list.
    const Case cases[] = {
        { "q3map2 of today", kQ3map2Help, true, false, true },
        { "a compiler that still has -vlight", "Stages:\n\t-bsp  BSP\n\t-vlight  Vertex light\n", true, true,
            false },
        { "options but no stage list", "Options:\n  -fs_basepath <path>  base\n", false, false, true },
        { "the classic stand-in", "q3map.exe stand-in, 1 arguments\nq3map.exe: done with -help\n", false,
            false, false },
        { "no answer", "", false, false, false },
        { "blanks around the header's colon", " Stages :\n  -bsp  BSP\n  -vlight  Vertex light\n", true, true,
            false },
        // A description that mentions -vlight, or a stage list header inside text, is no stage.
        { "mentions only", "Stages:\n  -bsp   runs before -vlight\nUse -vlight later\n  -vlight x\n", true,
            false, false },
    };
    // The name goes into each message because all rows fail at the same source lines.
    for (const Case& c : cases) {
        const CompilerTraits t = readCompilerHelp(c.output);
        EXPECT_EQ(t.listsStages, c.listsStages) << c.name;
        EXPECT_EQ(t.hasVlight, c.hasVlight) << c.name;
        EXPECT_EQ(t.hasFsBasepath, c.hasFsBasepath) << c.name;
    }
}

// The common starting point: BSP, VIS and light in normal mode, vlight in custom mode, the connect
// mark on. Fields not set here keep their defaults, which add no line of their own; a test that
// sets basicAas or runQ3 must expect more lines.
BuildInputs everyStage(const CompilerTraits& compiler)
{
    BuildInputs in;
    in.q3mapPath = "/t/q3map2";
    in.bspcPath = "/t/mbspc";
    // The closing slash is kept as it is in -fs_basepath "/g/", whereas mapFolder has none and
    // gets one before box.map.
    in.gamePath = "/g/";
    in.mapFolder = "/g/baseq3/maps";
    in.mapFile = "box.map";
    in.bsp.mode = in.vis.mode = in.light.mode = StageMode::Normal;
    // The ticked V row becomes the -v in the vlight line. It shows that the stage's own options
    // survive when the stage itself is rewritten as -light -fast.
    in.vlight = { .mode = StageMode::Custom, .options = ticked(vlightOptions(), { { "V" } }) };
    in.connect = true;
    in.compiler = compiler;
    return in;
}

// This help lists its stages and -vlight is not among them, so the fourth line becomes "-light
// -fast -v". The ordinary light line before it must not pick up -fast.
TEST(CompilerHelp, TodaysCompilerGetsBasepathAndLightFastForVlight)
{
    const BuildScript out = buildScript(everyStage(readCompilerHelp(kQ3map2Help)));
    const QStringList expected {
        R"("/t/q3map2" -fs_basepath "/g/" -connect 127.0.0.1:39000 "/g/baseq3/maps/box.map")",
        R"("/t/q3map2" -fs_basepath "/g/" -vis "/g/baseq3/maps/box.bsp")",
        R"("/t/q3map2" -fs_basepath "/g/" -light "/g/baseq3/maps/box.bsp")",
        R"("/t/q3map2" -fs_basepath "/g/" -light -fast -v "/g/baseq3/maps/box.bsp")",
    };
    // Joined into one text, a missing, extra or misplaced line fails too, and the message shows
    // the whole script.
    EXPECT_EQ(out.lines.join('\n').toStdString(), expected.join('\n').toStdString());
    EXPECT_EQ(s(out.vlightLine), s(expected[3]));
}

// With editorListens and hasConnect both true, all four lines carry -connect whatever the mark
// says. If either is false, the mark alone decides, and then only for the BSP line, even when the
// compiler does not list -connect.
TEST(CompilerHelp, AnEditorsBuildIsHeardOnEveryStageOfACompilerThatTakesConnect)
{
    const QString bsp = R"("/t/q3map2" -fs_basepath "/g/")";
    // Begins and ends with a blank because the pieces are glued together with no separator. A BSP
    // line without -connect therefore needs " " as its piece, not an empty string.
    const QString heard = " -connect 127.0.0.1:39000 ";
    struct Case {
        const char* name;
        bool editorListens, connectMark, takesConnect;
        // In the order BSP, VIS, light, vlight, read by index below.
        QStringList stageArgs; // between the compiler's words and the stage's options
    } cases[] = {
        { "the editor's build, the mark off", true, false, true,
            { heard, heard + "-vis ", heard + "-light ", heard + "-light -fast " } },
        { "the editor's build, the mark on", true, true, true,
            { heard, heard + "-vis ", heard + "-light ", heard + "-light -fast " } },
        // The classic rule: the mark alone, on the BSP line alone.
        { "a compiler that lists no -connect", true, true, false,
            { heard, " -vis ", " -light ", " -light -fast " } },
        { "the same, the mark off", true, false, false, { " ", " -vis ", " -light ", " -light -fast " } },
        { "the toolbar's build", false, true, true, { heard, " -vis ", " -light ", " -light -fast " } },
        { "the toolbar's build, the mark off", false, false, true,
            { " ", " -vis ", " -light ", " -light -fast " } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompilerTraits traits = readCompilerHelp(kQ3map2Help);
        // Checked before the trait is overwritten, since the next line would otherwise hide a
        // reader that misses -connect.
        ASSERT_TRUE(traits.hasConnect);
        traits.hasConnect = c.takesConnect;
        BuildInputs in = everyStage(traits);
        in.connect = c.connectMark;
        in.editorListens = c.editorListens;
        // Logging appends >>junk.txt straight after the closing quote, so the expected texts have
        // no blank there.
        in.log = true;
        const BuildScript out = buildScript(in);
        EXPECT_EQ(s(out.bspLine), s(bsp + c.stageArgs[0] + R"("/g/baseq3/maps/box.map">>junk.txt)"));
        EXPECT_EQ(s(out.visLine), s(bsp + c.stageArgs[1] + R"("/g/baseq3/maps/box.bsp">>junk.txt)"));
        EXPECT_EQ(s(out.lightLine), s(bsp + c.stageArgs[2] + R"("/g/baseq3/maps/box.bsp">>junk.txt)"));
        EXPECT_EQ(s(out.vlightLine), s(bsp + c.stageArgs[3] + R"(-v "/g/baseq3/maps/box.bsp">>junk.txt)"));
    }
    // A longer name that merely begins with -connect is not the option.
    EXPECT_FALSE(readCompilerHelp("Common Options:\n  -fs_basepath <path>  x\n  -connectx  y\n").hasConnect);
}

TEST(CompilerHelp, EachTraitChangesOnlyItsOwnPart)
{
    // A compiler with -vlight keeps it; one without -fs_basepath gets none; the classic
    // compiler gets the lines as they always were.
    const BuildScript withVlight = buildScript(everyStage({ true, true, false }));
    EXPECT_EQ(s(withVlight.vlightLine), R"("/t/q3map2" -vlight -v "/g/baseq3/maps/box.bsp")");
    EXPECT_EQ(s(withVlight.bspLine), R"("/t/q3map2" -connect 127.0.0.1:39000 "/g/baseq3/maps/box.map")");
    // Default traits mean the compiler told nothing. Without a stage list the absence of -vlight
    // proves nothing, so the line keeps -vlight instead of turning into -light -fast.
    const BuildScript classic = buildScript(everyStage({}));
    EXPECT_EQ(s(classic.vlightLine), R"("/t/q3map2" -vlight -v "/g/baseq3/maps/box.bsp")");
    EXPECT_EQ(s(classic.visLine), R"("/t/q3map2" -vis "/g/baseq3/maps/box.bsp")");
}

// The mod folder comes after -fs_basepath and before -connect or the stage switch. The bot
// compiler's line takes neither folder option.
TEST(CompilerHelp, AModFolderReachesEveryStageOfACompilerThatTakesIt)
{
    BuildInputs in = everyStage(readCompilerHelp(kQ3map2Help));
    ASSERT_TRUE(in.compiler.hasFsGame);
    in.modFolder = "baseoa";
    // Adds the mbspc line and the closing pause to the expected script.
    in.basicAas = true;
    const BuildScript out = buildScript(in);
    const QStringList expected {
        R"("/t/q3map2" -fs_basepath "/g/" -fs_game "baseoa" -connect 127.0.0.1:39000 "/g/baseq3/maps/box.map")",
        R"("/t/q3map2" -fs_basepath "/g/" -fs_game "baseoa" -vis "/g/baseq3/maps/box.bsp")",
        R"("/t/q3map2" -fs_basepath "/g/" -fs_game "baseoa" -light "/g/baseq3/maps/box.bsp")",
        R"("/t/q3map2" -fs_basepath "/g/" -fs_game "baseoa" -light -fast -v "/g/baseq3/maps/box.bsp")",
        R"("/t/mbspc" -bsp2aas "/g/baseq3/maps/box.bsp")",
        "pause",
    };
    EXPECT_EQ(out.lines.join('\n').toStdString(), expected.join('\n').toStdString());

    // A compiler that does not list -fs_game, and no mod folder, write none.
    in.compiler.hasFsGame = false;
    EXPECT_FALSE(buildScript(in).lines.join('\n').contains("-fs_game"));
    // Set back first, so the empty folder is the only reason left for writing no -fs_game.
    in.compiler.hasFsGame = true;
    in.modFolder.clear();
    EXPECT_FALSE(buildScript(in).lines.join('\n').contains("-fs_game"));
}

TEST(CompilerHelp, GameDataAndAnotherBaseReachTheCompilerLinesOnly)
{
    struct Case {
        const char* name;
        // Empty unless a row names them, which stands for a setting left blank.
        QString data = {}, base = {}, mod = {}, home = {};
        const char* prefix; // of every map-compiler line
        const char* game; // the game line
    };
    // The last row fixes the full order: data folder, game folder, -fs_basegame, -fs_game. Its
    // home folder shows up on the game line alone, as fs_homepath.
    const Case cases[] = {
        { .name = "nothing set: the lines as before",
            .prefix = R"("/t/q3map2" -fs_basepath "/g/")",
            .game = R"("/g/quake3.exe" +set g_gametype 0 +devmap "box")" },
        { .name = "baseq3 named: as before",
            .base = "baseq3",
            .prefix = R"("/t/q3map2" -fs_basepath "/g/")",
            .game = R"("/g/quake3.exe" +set g_gametype 0 +devmap "box")" },
        { .name = "installed data, searched before the game folder",
            .data = "/usr/lib/openarena/",
            .prefix = R"("/t/q3map2" -fs_basepath "/usr/lib/openarena/" -fs_basepath "/g/")",
            .game = R"("/g/quake3.exe" +set g_gametype 0 +devmap "box")" },
        { .name = "OpenArena as installed, with a mod and its own engine",
            .data = "/usr/lib/openarena/",
            .base = "baseoa",
            .mod = "mymod",
            .home = "/g",
            .prefix
            = R"("/t/q3map2" -fs_basepath "/usr/lib/openarena/" -fs_basepath "/g/" -fs_basegame "baseoa" -fs_game "mymod")",
            .game = R"("/g/quake3.exe" +set fs_homepath "/g" +set g_gametype 0 +devmap "box")" },
    };
    for (const Case& c : cases) {
        BuildInputs in = everyStage(readCompilerHelp(kQ3map2Help));
        // Without vlight the script has three compiler lines and the game line, the four counted
        // below.
        in.vlight.mode = StageMode::None;
        in.connect = false;
        in.gameExePath = "/g/quake3.exe";
        // The blanks belong to the value: +devmap stands apart from its neighbours by them, and
        // the map follows as "box" without its extension.
        in.gameArgs = " +devmap ";
        in.mapFile = "box.map";
        in.runQ3 = true;
        in.gameDataPath = c.data;
        in.baseFolder = c.base;
        in.modFolder = c.mod;
        in.gameHomePath = c.home;
        const BuildScript out = buildScript(in);
        // Stops here on a wrong count, because the fixed indexes 0 to 3 would run past a shorter
        // list.
        ASSERT_EQ(out.lines.size(), 4) << c.name;
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(out.lines[i].startsWith(QString(c.prefix) + ' ')) << c.name << "\n"
                                                                          << s(out.lines[i]);
        // Compared whole, so a data, base or mod folder that slipped into the game line would
        // fail.
        EXPECT_EQ(s(out.lines[3]), c.game) << c.name;
    }
    // The classic compiler takes none of them.
    BuildInputs classic = everyStage({});
    // Both are set but the traits list neither option, so the line must come out as if they were
    // empty.
    classic.gameDataPath = "/usr/lib/openarena/";
    classic.baseFolder = "baseoa";
    EXPECT_EQ(s(buildScript(classic).visLine), R"("/t/q3map2" -vis "/g/baseq3/maps/box.bsp")");
}

} // namespace
