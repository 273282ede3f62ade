/*
 * Tests the code that turns build, bot and game settings into the lines of a batch script, and the
 * code that writes those lines to disk. The tests fill plain input structs, ticking option boxes
 * by row name through ticked(), pass them to buildScript, botLine, gameLine or gameArgs, and
 * compare the result with literal text, down to double blanks and trailing blanks. A second group
 * renders the lines to bytes, writes, empties and reads real files in temporary folders, and
 * checks failures and concurrent reading. A third group asks unsafeOptionValue and unsafeForScript
 * for texts that would change the meaning of a line. The tests share no state, so they can run in
 * any order.
 */
#include "OptionTicks.h"
#include "scripttext/ScriptText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace tessark::scripttext;
using namespace tessark::scripttext::testing;

namespace {

// Comparing std::string values lets a failed check print readable text, with accents as UTF-8.
std::string s(const QString& text)
{
    return text.toStdString();
}

// Turns a list into a vector, so that whole scripts compare in one check, order and number of
// lines included.
std::vector<std::string> s(const QStringList& lines)
{
    std::vector<std::string> out;
    for (const QString& line : lines)
        out.push_back(s(line));
    return out;
}

// The worked example of the map build: dm1.map, BSP Normal, VIS Custom (-fast, -threads 2),
// LIGHT Normal, VLIGHT None, pause after BSP, connect and log on, bot line and game line.
BuildInputs workedExample(const QString& sep, const QString& root)
{
    BuildInputs in;
    in.sep = sep;
    in.q3mapPath = root + sep + "q3map.exe";
    in.bspcPath = root + sep + "bspc.exe";
    in.gameExePath = root + sep + "quake3.exe";
    // The positional values are svPure 1, fsGame 0, botEnable 1, devmap 1 and an empty gameName.
    // They give " +set sv_pure 0 +set bot_enable 1  +devmap ", where Startup causes the double
    // blank.
    in.gameArgs = gameArgs({ 1, 0, 1, 1, {} }, GameArgsVariant::Startup);
    in.mapFolder = root + sep + "baseq3" + sep + "maps";
    in.mapFile = "dm1.map";
    in.bsp.mode = StageMode::Normal;
    // VIS is Custom while VLIGHT is None and Saveprt is not ticked, which is the one Custom case
    // where -saveprt stays out of the VIS line.
    in.vis
        = { .mode = StageMode::Custom, .options = ticked(visOptions(), { { "Fast" }, { "Threads", "2" } }) };
    in.light.mode = StageMode::Normal;
    in.vlight.mode = StageMode::None;
    in.pauseBsp = true;
    in.connect = true;
    in.log = true;
    // Adds two script lines, the bot line and a pause after it, with no pause flag of its own.
    in.basicAas = true;
    in.runQ3 = true;
    in.gameType = GameType::Ffa;
    return in;
}

// Plain inputs for rule tests: Linux paths, every stage off unless a test sets it.
BuildInputs plain()
{
    // sep is left at its default, and the expected paths such as "/m/dm1.map" rely on that being a
    // slash.
    BuildInputs in;
    in.q3mapPath = "/q/q3map.exe";
    in.bspcPath = "/q/bspc.exe";
    in.gameExePath = "/q/quake3.exe";
    in.mapFolder = "/m";
    in.mapFile = "dm1.map";
    // None is set on all four stages, so a test that turns one stage on gets that stage's line and
    // no other.
    in.bsp.mode = in.vis.mode = in.light.mode = in.vlight.mode = StageMode::None;
    return in;
}

} // namespace

TEST(WorkedExamples, MapBuildScriptByteForByte)
{
    // Both cases describe the same build and differ in root folder and separator, which shows that
    // paths are joined with the sep passed in and not with that of the machine running the test.
    struct Case {
        QString sep, root;
        std::vector<std::string> lines;
        std::string line1ConnectOff;
    };
    const Case cases[] = {
        { .sep = "\\",
            .root = "C:\\Quake3",
            .lines
            = { R"("C:\Quake3\q3map.exe" -connect 127.0.0.1:39000 "C:\Quake3\baseq3\maps\dm1.map">>junk.txt)",
                "pause",
                R"("C:\Quake3\q3map.exe" -vis -fast -threads 2 "C:\Quake3\baseq3\maps\dm1.bsp">>junk.txt)",
                R"("C:\Quake3\q3map.exe" -light "C:\Quake3\baseq3\maps\dm1.bsp">>junk.txt)",
                R"("C:\Quake3\bspc.exe" -bsp2aas "C:\Quake3\baseq3\maps\dm1.bsp")", "pause",
                R"("C:\Quake3\quake3.exe" +set g_gametype 0 +set sv_pure 0 +set bot_enable 1  +devmap "dm1")" },
            .line1ConnectOff = R"("C:\Quake3\q3map.exe" "C:\Quake3\baseq3\maps\dm1.map">>junk.txt)" },
        { .sep = "/",
            .root = "/games/quake3",
            .lines
            = { R"("/games/quake3/q3map.exe" -connect 127.0.0.1:39000 "/games/quake3/baseq3/maps/dm1.map">>junk.txt)",
                "pause",
                R"("/games/quake3/q3map.exe" -vis -fast -threads 2 "/games/quake3/baseq3/maps/dm1.bsp">>junk.txt)",
                R"("/games/quake3/q3map.exe" -light "/games/quake3/baseq3/maps/dm1.bsp">>junk.txt)",
                R"("/games/quake3/bspc.exe" -bsp2aas "/games/quake3/baseq3/maps/dm1.bsp")", "pause",
                R"("/games/quake3/quake3.exe" +set g_gametype 0 +set sv_pure 0 +set bot_enable 1  +devmap "dm1")" },
            .line1ConnectOff = R"("/games/quake3/q3map.exe" "/games/quake3/baseq3/maps/dm1.map">>junk.txt)" },
    };
    for (const Case& c : cases) {
        // Names the root folder in each failure below, since the same checks run for both path
        // styles.
        SCOPED_TRACE(s(c.root));
        BuildInputs in = workedExample(c.sep, c.root);
        const BuildScript out = buildScript(in);
        EXPECT_EQ(s(out.lines), c.lines);

        // Each line, the last one included, ends in CR LF, so "pause" takes 7 bytes. The expected
        // bytes are built from the literal lines and not from out.lines, which keeps the check
        // independent of the builder.
        std::string bytes;
        for (const std::string& line : c.lines)
            bytes += line + "\r\n";
        EXPECT_EQ(renderScript(out.lines).toStdString(), bytes);

        EXPECT_EQ(s(out.mapFile), "dm1.map");
        EXPECT_EQ(s(out.mapBase), "dm1");
        // The argument carries its own leading blank, so it can be put straight after the quoted
        // game path or left out without leaving a gap.
        EXPECT_EQ(s(out.gameTypeArg), " +set g_gametype 0");
        // The stage lines are also returned one by one. The pause after BSP takes index 1, so VIS
        // is at 2 and LIGHT at 3; the bot line, its pause and the game line follow at 4 to 6.
        EXPECT_EQ(s(out.bspLine), c.lines[0]);
        EXPECT_EQ(s(out.visLine), c.lines[2]);
        EXPECT_EQ(s(out.lightLine), c.lines[3]);
        // A stage that is off leaves its own line empty rather than absent.
        EXPECT_EQ(s(out.vlightLine), "");

        // Turning connect off must remove the option and its address together and leave the path
        // and the log redirection as they were.
        in.connect = false;
        EXPECT_EQ(s(buildScript(in).lines.at(0)), c.line1ConnectOff);
    }
}

TEST(WorkedExamples, BotLineAndGameLine)
{
    struct Case {
        QString sep, root, out;
        std::string bot, game;
    };
    const Case cases[] = {
        { .sep = "\\",
            .root = "C:\\Quake3",
            .out = "C:\\out",
            .bot
            = R"("C:\Quake3\bspc.exe" -threads 2 -optimize  -cfg "C:\Quake3\bots.cfg" -bsp2aas "C:\Quake3\baseq3\maps\dm1.bsp" -output "C:\out")",
            .game
            = R"("C:\Quake3\quake3.exe" +set g_gametype 0 +set sv_pure 0 +set bot_enable 1  +devmap "dm1")" },
        { .sep = "/",
            .root = "/games/quake3",
            .out = "/out",
            .bot
            = R"("/games/quake3/bspc.exe" -threads 2 -optimize  -cfg "/games/quake3/bots.cfg" -bsp2aas "/games/quake3/baseq3/maps/dm1.bsp" -output "/out")",
            .game
            = R"("/games/quake3/quake3.exe" +set g_gametype 0 +set sv_pure 0 +set bot_enable 1  +devmap "dm1")" },
    };
    for (const Case& c : cases) {
        BotInputs bot;
        bot.sep = c.sep;
        bot.bspcPath = c.root + c.sep + "bspc.exe";
        bot.folder = c.root + c.sep + "baseq3" + c.sep + "maps";
        bot.file = "dm1.bsp";
        // The four ticks end up in two places: -threads, -optimize and -cfg go before the mode,
        // -output goes after the file. The -cfg piece brings a blank of its own, hence the double
        // blank after -optimize.
        bot.settings = { .mode = BotMode::Bsp2aas,
            .options = ticked(botOptions(),
                { { "Threads", "2" }, { "Optimize" }, { "Cfg", c.root + c.sep + "bots.cfg" },
                    { "Output", c.out } }) };
        EXPECT_EQ(s(botLine(bot)), c.bot);

        // The same call feeds the game line in workedExample, so the line built here by hand must
        // equal the last line of the full script.
        const QString args = gameArgs({ 1, 0, 1, 1, {} }, GameArgsVariant::Startup);
        // The parts are simply set side by side: the type argument starts with a blank and args
        // ends with one, so gameLine adds just the quotes around the path and the map name.
        EXPECT_EQ(s(gameLine(c.root + c.sep + "quake3.exe", gameTypeArg(GameType::Ffa, {}), args,
                      mapBase("dm1.map"))),
            c.game);
    }
}

TEST(OptionRuns, EveryBoxTickedInItsOrder)
{
    // Every box the dialogs have always had, named: a row added later has tests of its own and
    // leaves these lines as they are.
    BuildInputs in = plain();
    // The row name and the written option can differ, as with Verbose, which writes -v. A row that
    // takes a value has it as the second text of its tick.
    in.bsp = { .mode = StageMode::Custom,
        .options = ticked(bspOptions(),
            { { "Draw" }, { "Expand" }, { "Fakemap" }, { "Fulldetail" }, { "Glview" }, { "Leaktest" },
                { "Micro" }, { "Nocurves" }, { "Nodetail" }, { "Nofill" }, { "Nofog" }, { "Noopt" },
                { "Nosubdivide" }, { "Notjunc" }, { "Nowater" }, { "Onlyents" }, { "Onlytextures" },
                { "Verbose" }, { "Verboseentities" }, { "Threads", "4" } }) };
    in.vis = { .mode = StageMode::Custom,
        .options = ticked(
            visOptions(), { { "Fast" }, { "Sort" }, { "Saveprt" }, { "Threads", "3" }, { "Verbose" } }) };
    in.light = { .mode = StageMode::Custom,
        .options = ticked(lightOptions(),
            { { "Area", "A" }, { "Border" }, { "V" }, { "Extra" }, { "Extrawide" }, { "Patchshadows" },
                { "Notrace" }, { "Novertex" }, { "Nogrid" }, { "Point", "P" }, { "Samplesize", "S" },
                { "Threads", "T" } }) };
    // VLIGHT gets lower-case values where LIGHT got upper-case ones, so a value read from the
    // wrong stage would show in the line.
    in.vlight = { .mode = StageMode::Custom,
        .options = ticked(vlightOptions(),
            { { "Area", "a" }, { "Noalphashading" }, { "Nostiching" }, { "Nocolorshading" }, { "Novertex" },
                { "Nogrid" }, { "V" }, { "Point", "p" }, { "Threads", "t" }, { "Samplesize", "s" } }) };
    const BuildScript out = buildScript(in);
    EXPECT_EQ(s(out.bspLine),
        R"("/q/q3map.exe" -draw -expand -fakemap -fulldetail -glview -leaktest -micro )"
        R"(-nocurves -nodetail -nofill -nofog -noopt -nosubdivide -notjunc -nowater -onlyents )"
        R"(-onlytextures -v -verboseentities -threads 4 "/m/dm1.map")");
    // Sort writes -nosort. Saveprt is asked for twice here, by its box and by VLIGHT being on, yet
    // the option must appear once.
    EXPECT_EQ(s(out.visLine), R"("/q/q3map.exe" -vis -fast -nosort -saveprt -threads 3 -v "/m/dm1.bsp")");
    EXPECT_EQ(s(out.lightLine),
        R"("/q/q3map.exe" -light -area A -border -v -extra -extrawide -patchshadows )"
        R"(-notrace -novertex -nogrid -point P -samplesize S -threads T "/m/dm1.bsp")");
    EXPECT_EQ(s(out.vlightLine),
        R"("/q/q3map.exe" -vlight -area a -noalphashading -nostiching -nocolorshading )"
        R"(-novertex -nogrid -v -point p -threads t -samplesize s "/m/dm1.bsp")");
    // No pause, bot or game flag is set, so the script is exactly the four stage lines in the
    // order BSP, VIS, LIGHT, VLIGHT.
    EXPECT_EQ(
        s(out.lines), (std::vector { s(out.bspLine), s(out.visLine), s(out.lightLine), s(out.vlightLine) }));

    // Options belong to Custom only: the same ticks in mode Normal give the bare lines.
    in.bsp.mode = in.vis.mode = in.light.mode = in.vlight.mode = StageMode::Normal;
    // -saveprt goes away as well, although its box is ticked and VLIGHT is on, because VIS is no
    // longer Custom.
    EXPECT_EQ(s(buildScript(in).lines),
        (std::vector<std::string> { R"("/q/q3map.exe" "/m/dm1.map")", R"("/q/q3map.exe" -vis "/m/dm1.bsp")",
            R"("/q/q3map.exe" -light "/m/dm1.bsp")", R"("/q/q3map.exe" -vlight "/m/dm1.bsp")" }));
}

TEST(OptionRuns, EmptyOrBlankValueFieldLeavesTheOptionOut)
{
    // The compiler would take the map's path for the missing value.
    BuildInputs in = plain();
    // A tick without a second text stands for a ticked box whose value field was left empty.
    in.bsp = { .mode = StageMode::Custom, .options = ticked(bspOptions(), { { "Threads" } }) };
    in.vis = { .mode = StageMode::Custom, .options = ticked(visOptions(), { { "Threads", "   " } }) };
    // A value that is not blank goes in as typed.
    in.light = { .mode = StageMode::Custom,
        .options
        = ticked(lightOptions(), { { "Area" }, { "Point", " 2" }, { "Samplesize" }, { "Threads" } }) };
    // A tab counts as blank just as spaces do, so all four ticked options drop out of the VLIGHT
    // line.
    in.vlight = { .mode = StageMode::Custom,
        .options
        = ticked(vlightOptions(), { { "Samplesize", "\t" }, { "Area" }, { "Point" }, { "Threads" } }) };
    const BuildScript out = buildScript(in);
    EXPECT_EQ(s(out.bspLine), R"("/q/q3map.exe" "/m/dm1.map")");
    // -threads is dropped for its blank value, but -saveprt comes in without a tick because VLIGHT
    // is on.
    EXPECT_EQ(s(out.visLine), R"("/q/q3map.exe" -vis -saveprt "/m/dm1.bsp")");
    // The two blanks are the separator and the blank typed in " 2": the blank test looks at the
    // trimmed value, but the untrimmed one is written.
    EXPECT_EQ(s(out.lightLine), R"("/q/q3map.exe" -light -point  2 "/m/dm1.bsp")");
    EXPECT_EQ(s(out.vlightLine), R"("/q/q3map.exe" -vlight "/m/dm1.bsp")");
}

// -saveprt is written when VIS is Custom and either its box is ticked or VLIGHT is anything but
// None. Unset counts as not None here, although an Unset stage writes no line of its own.
TEST(OptionRuns, SaveprtRule)
{
    struct Case {
        StageMode vis, vlight;
        bool box, expected;
    };
    const Case cases[] = {
        { .vis = StageMode::Custom, .vlight = StageMode::Normal, .box = false, .expected = true },
        { .vis = StageMode::Custom, .vlight = StageMode::Custom, .box = false, .expected = true },
        { .vis = StageMode::Custom, .vlight = StageMode::Unset, .box = false, .expected = true },
        { .vis = StageMode::Custom, .vlight = StageMode::None, .box = false, .expected = false },
        { .vis = StageMode::Custom, .vlight = StageMode::None, .box = true, .expected = true },
        { .vis = StageMode::Normal, .vlight = StageMode::Custom, .box = true, .expected = false },
        { .vis = StageMode::Normal, .vlight = StageMode::Normal, .box = false, .expected = false },
    };
    for (const Case& c : cases) {
        BuildInputs in = plain();
        in.vis.mode = c.vis;
        in.vlight.mode = c.vlight;
        if (c.box)
            in.vis.options = ticked(visOptions(), { { "Saveprt" } });
        const std::string line = s(buildScript(in).visLine);
        // The blank in the searched text makes sure the whole option is found and that something
        // follows it. The streamed values tell which row of the table failed.
        EXPECT_EQ(line.find("-saveprt ") != std::string::npos, c.expected)
            << int(c.vis) << " " << int(c.vlight) << " " << c.box << ": " << line;
    }
}

// The four stage lines get the redirection to junk.txt; the bot, pause and game lines do not.
// -connect belongs to the BSP line alone.
TEST(BuildScriptRules, LogOnlyOnStageLinesConnectOnlyOnBsp)
{
    BuildInputs in = plain();
    in.bsp.mode = in.vis.mode = in.light.mode = in.vlight.mode = StageMode::Normal;
    in.log = in.connect = in.basicAas = in.runQ3 = true;
    // The text is used as it stands, so a caller has to supply the blanks at both ends.
    in.gameArgs = " +map ";
    // gameType was not set, so the "g_gametype 0" in the last line also pins its default.
    EXPECT_EQ(s(buildScript(in).lines),
        (std::vector<std::string> { R"("/q/q3map.exe" -connect 127.0.0.1:39000 "/m/dm1.map">>junk.txt)",
            R"("/q/q3map.exe" -vis "/m/dm1.bsp">>junk.txt)",
            R"("/q/q3map.exe" -light "/m/dm1.bsp">>junk.txt)",
            R"("/q/q3map.exe" -vlight "/m/dm1.bsp">>junk.txt)", R"("/q/bspc.exe" -bsp2aas "/m/dm1.bsp")",
            "pause", R"("/q/quake3.exe" +set g_gametype 0 +map "dm1")" }));
    // Custom mode must keep the redirection too. mid(0, 4) takes just the stage lines, since the
    // bot, pause and game lines after them have none.
    in.bsp.mode = in.vis.mode = in.light.mode = in.vlight.mode = StageMode::Custom;
    for (const QString& line : buildScript(in).lines.mid(0, 4))
        EXPECT_TRUE(line.endsWith(R"(.bsp">>junk.txt)") || line.endsWith(R"(.map">>junk.txt)")) << s(line);
}

TEST(BuildScriptRules, StageWithoutModeWritesNothingNotEvenItsPause)
{
    for (StageMode off : { StageMode::None, StageMode::Unset }) {
        BuildInputs in = plain();
        // Every pause is asked for, so a pause left behind by a stage that is off would show as an
        // extra line.
        in.pauseBsp = in.pauseVis = in.pauseLight = in.pauseVlight = true;
        in.bsp.mode = in.light.mode = off;
        in.vis.mode = in.vlight.mode = StageMode::Normal;
        const BuildScript out = buildScript(in);
        // None and Unset must give the same script: VIS and VLIGHT, each followed by its own
        // pause.
        EXPECT_EQ(s(out.lines),
            (std::vector<std::string> { R"("/q/q3map.exe" -vis "/m/dm1.bsp")", "pause",
                R"("/q/q3map.exe" -vlight "/m/dm1.bsp")", "pause" }));
        EXPECT_TRUE(out.bspLine.isEmpty());
        EXPECT_TRUE(out.lightLine.isEmpty());
        // With BSP gone, the VIS line moves up to index 0 and its pause to 1, so VLIGHT is at 2.
        // Lines have no fixed places in the list.
        EXPECT_EQ(out.visLine, out.lines[0]);
        EXPECT_EQ(out.vlightLine, out.lines[2]);
    }
}

TEST(BuildScriptRules, NothingTickedGivesAnEmptyScript)
{
    BuildInputs in = plain();
    // The pause flag is set although BSP is off, and it must not produce a lone pause.
    in.pauseBsp = true;
    const BuildScript out = buildScript(in);
    EXPECT_TRUE(out.lines.isEmpty());
    EXPECT_EQ(renderScript(out.lines).size(), 0);
    // The map name is worked out from mapFile even when no line uses it.
    EXPECT_EQ(s(out.mapBase), "dm1");
}

// The pause after the bot line comes with basicAas itself; all four stage pause flags are unset
// here.
TEST(BuildScriptRules, OnlyBasicAasGivesBotLineAndPause)
{
    BuildInputs in = plain();
    in.basicAas = true;
    EXPECT_EQ(s(buildScript(in).lines),
        (std::vector<std::string> { R"("/q/bspc.exe" -bsp2aas "/m/dm1.bsp")", "pause" }));
}

// The cut goes by length and not by the dot: "my map.map" has ten characters and keeps the first
// six, while "x.y" has fewer than four and becomes empty. An empty name stays empty.
TEST(BuildScriptRules, MapBaseDropsLastFourCharacters)
{
    struct Case {
        const char *file, *base;
    };
    const Case cases[] = { { .file = "dm1.map", .base = "dm1" }, { .file = "dm1.bsp", .base = "dm1" },
        { .file = "my map.map", .base = "my map" }, { .file = "x.y", .base = "" },
        { .file = "", .base = "" } };
    for (const Case& c : cases)
        EXPECT_EQ(s(mapBase(c.file)), c.base) << c.file;

    // The BSP line compiles the selected file itself, the later stages its base name + ".bsp".
    BuildInputs in = plain();
    // A .bsp file as input separates the two rules: the BSP line must take mapFile unchanged, and
    // the VIS line must build its name from the base.
    in.mapFile = "dm1.bsp";
    in.bsp.mode = in.vis.mode = StageMode::Normal;
    EXPECT_EQ(s(buildScript(in).lines),
        (std::vector<std::string> {
            R"("/q/q3map.exe" "/m/dm1.bsp")", R"("/q/q3map.exe" -vis "/m/dm1.bsp")" }));
}

TEST(GameLine, GameTypeArgTable)
{
    // previous is the argument from before. It matters for Unset alone, which hands it back; the
    // "old" in the other rows shows that a chosen type replaces it.
    struct Case {
        GameType type;
        const char *previous, *expected;
    };
    const Case cases[] = { { .type = GameType::Ffa, .previous = "old", .expected = " +set g_gametype 0" },
        { .type = GameType::OneOnOne, .previous = "old", .expected = " +set g_gametype 1" },
        { .type = GameType::TeamDm, .previous = "old", .expected = " +set g_gametype 3" },
        { .type = GameType::Ctf, .previous = "old", .expected = " +set g_gametype 4" },
        { .type = GameType::Unset, .previous = " +set g_gametype 4", .expected = " +set g_gametype 4" },
        { .type = GameType::Unset, .previous = "", .expected = "" } };
    for (const Case& c : cases)
        EXPECT_EQ(s(gameTypeArg(c.type, c.previous)), c.expected) << int(c.type);

    BuildInputs in = plain();
    in.runQ3 = true;
    // With no type chosen and no earlier argument, the game line goes straight from the quoted
    // path to the text of gameArgs.
    in.gameType = GameType::Unset;
    in.gameArgs = " +devmap ";
    EXPECT_EQ(s(buildScript(in).lines.at(0)), R"("/q/quake3.exe" +devmap "dm1")");
    // The earlier argument is both written into the line and returned in gameTypeArg, so the value
    // survives a build in which no type is chosen.
    in.previousGameTypeArg = " +set g_gametype 1";
    const BuildScript out = buildScript(in);
    EXPECT_EQ(s(out.lines.at(0)), R"("/q/quake3.exe" +set g_gametype 1 +devmap "dm1")");
    EXPECT_EQ(s(out.gameTypeArg), " +set g_gametype 1");
}

// Each number is 0, 1 or 2, and 2 leaves its piece out. svPure is turned round, so 1 writes
// "sv_pure 0", while botEnable is written as it is. fsGame writes its piece only at 1, which is
// why gameName is ignored in the first rows. devmap picks +devmap for 1 and +map for 0.
TEST(GameLine, GameArgsTable)
{
    struct Case {
        GameArgsInputs in;
        GameArgsVariant variant;
        const char* expected;
    };
    // Startup puts one more blank after the bot_enable piece than Ok does. With devmap 2 that
    // blank ends the text; with all four at 2 neither piece nor blank is written.
    const auto startup = GameArgsVariant::Startup;
    const auto ok = GameArgsVariant::Ok;
    const Case cases[] = {
        { .in = { .svPure = 1, .fsGame = 0, .botEnable = 1, .devmap = 1, .gameName = "mod" },
            .variant = startup,
            .expected = " +set sv_pure 0 +set bot_enable 1  +devmap " },
        { .in = { .svPure = 1, .fsGame = 0, .botEnable = 1, .devmap = 1, .gameName = "mod" },
            .variant = ok,
            .expected = " +set sv_pure 0 +set bot_enable 1 +devmap " },
        { .in = { .svPure = 0, .fsGame = 0, .botEnable = 0, .devmap = 0, .gameName = {} },
            .variant = startup,
            .expected = " +set sv_pure 1 +set bot_enable 0  +map " },
        { .in = { .svPure = 0, .fsGame = 0, .botEnable = 0, .devmap = 0, .gameName = {} },
            .variant = ok,
            .expected = " +set sv_pure 1 +set bot_enable 0 +map " },
        { .in = { .svPure = 1, .fsGame = 1, .botEnable = 1, .devmap = 1, .gameName = "my mod" },
            .variant = ok,
            .expected = " +set sv_pure 0 +set fs_game my mod +set bot_enable 1 +devmap " },
        { .in = { .svPure = 1, .fsGame = 1, .botEnable = 1, .devmap = 0, .gameName = {} },
            .variant = ok,
            .expected = " +set sv_pure 0 +set fs_game  +set bot_enable 1 +map " },
        { .in = { .svPure = 2, .fsGame = 2, .botEnable = 2, .devmap = 2, .gameName = "mod" },
            .variant = startup,
            .expected = "" },
        { .in = { .svPure = 1, .fsGame = 2, .botEnable = 1, .devmap = 2, .gameName = "mod" },
            .variant = startup,
            .expected = " +set sv_pure 0 +set bot_enable 1 " },
        { .in = { .svPure = 2, .fsGame = 0, .botEnable = 2, .devmap = 1, .gameName = {} },
            .variant = ok,
            .expected = " +devmap " },
    };
    for (const Case& c : cases)
        EXPECT_EQ(s(gameArgs(c.in, c.variant)), c.expected)
            << c.in.svPure << c.in.fsGame << c.in.botEnable << c.in.devmap << int(c.variant);

    // An empty type argument adds nothing, not even a blank, because the blank before +set comes
    // from the arguments.
    EXPECT_EQ(s(gameLine("/q/quake3.exe", "", " +set sv_pure 1 +set bot_enable 0 +map ", "dm1")),
        R"("/q/quake3.exe" +set sv_pure 1 +set bot_enable 0 +map "dm1")");
}

TEST(BotLine, ModesOptionsAndTheirBlanks)
{
    // mode and sep are left at their defaults; the first case shows that the default mode is
    // Bsp2aas.
    auto base = [] {
        BotInputs in;
        in.bspcPath = "/q/bspc.exe";
        in.folder = "/m";
        in.file = "dm1.bsp";
        return in;
    };
    struct Case {
        const char* name;
        // Each case changes a fresh copy of the base inputs, so a row states just what differs
        // from them.
        std::function<void(BotInputs&)> set;
        const char* expected;
    };
    // Without -output the line ends in a blank after the path. That blank is the separator written
    // before the -output piece, and the expected texts keep it.
    const Case cases[] = {
        { .name = "bsp2aas",
            .set = [](BotInputs&) {},
            .expected = R"("/q/bspc.exe" -bsp2aas "/m/dm1.bsp" )" },
        { .name = "bsp2map",
            .set = [](BotInputs& b) { b.settings.mode = BotMode::Bsp2map; },
            .expected = R"("/q/bspc.exe" -bsp2map "/m/dm1.bsp" )" },
        { .name = "cluster",
            .set = [](BotInputs& b) { b.settings.mode = BotMode::Cluster; },
            .expected = R"("/q/bspc.exe" -cluster "/m/dm1.bsp" )" },
        { .name = "reach",
            .set = [](BotInputs& b) { b.settings.mode = BotMode::Reach; },
            .expected = R"("/q/bspc.exe" -reach "/m/dm1.bsp" )" },
        { .name = "no mode",
            .set = [](BotInputs& b) { b.settings.mode = BotMode::Unset; },
            .expected = R"("/q/bspc.exe" )" },
        { .name = "no mode, output",
            .set =
                [](BotInputs& b) {
                    // Without a mode the file path goes too, as the two are written as one piece;
                    // -output does not depend on them.
                    b.settings
                        = { .mode = BotMode::Unset, .options = ticked(botOptions(), { { "Output", "/o" } }) };
                },
            .expected = R"("/q/bspc.exe" -output "/o")" },
        { .name = "cfg only",
            .set =
                [](BotInputs& b) {
                    // With no option before it, -cfg still follows two blanks: the separator after
                    // the program path and the blank of its own piece.
                    b.settings.options = ticked(botOptions(), { { "Cfg", "/c.cfg" } });
                },
            .expected = R"("/q/bspc.exe"  -cfg "/c.cfg" -bsp2aas "/m/dm1.bsp" )" },
        { .name = "all boxes",
            .set =
                [](BotInputs& b) {
                    // "Breathfirst" is the spelling of the row name that the lookup needs, while
                    // the option written is -breadthfirst. The two must not be brought into line
                    // on one side alone.
                    b.settings.options = ticked(botOptions(),
                        { { "Breathfirst" }, { "Freetree" }, { "Nocsg" }, { "Threads", "8" }, { "Noliquids" },
                            { "Optimize" }, { "Noverbose" }, { "Nobrushmerge" } });
                },
            .expected
            = R"("/q/bspc.exe" -breadthfirst -freetree -nocsg -threads 8 -noliquids -optimize -noverbose )"
              R"(-nobrushmerge -bsp2aas "/m/dm1.bsp" )" },
        { .name = "empty thread field",
            .set = [](BotInputs& b) { b.settings.options = ticked(botOptions(), { { "Threads" } }); },
            .expected = R"("/q/bspc.exe" -bsp2aas "/m/dm1.bsp" )" },
        { .name = "empty paths go in as they are",
            .set =
                [](BotInputs& b) {
                    // A ticked Cfg or Output with an empty field is written as a pair of quotes,
                    // unlike Threads in the row above, which is dropped. The quotes keep the empty
                    // path an argument of its own.
                    b.settings.options = ticked(botOptions(), { { "Cfg" }, { "Output" } });
                    // sep is put between folder and file and nowhere else, so the slash inside the
                    // folder stays: "/m\dm1.bsp".
                    b.sep = "\\";
                },
            .expected = R"("/q/bspc.exe"  -cfg "" -bsp2aas "/m\dm1.bsp" -output "")" },
    };
    for (const Case& c : cases) {
        BotInputs in = base();
        c.set(in);
        EXPECT_EQ(s(botLine(in)), c.expected) << c.name;
    }
}

// A double quote would end a quoted path early, and a CR or LF would start a new script line, so
// these are refused. Blanks, accents, empty texts and a backslash at the end pass. With several
// bad texts the first in list order is returned, so a message can name it.
TEST(Script, UnsafeForScriptFindsFirstBadText)
{
    struct Case {
        QStringList texts;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        { .texts = {}, .expected = std::nullopt },
        { .texts = { "/games/quake 3/q3map.exe", "dm1 é.map", "", "C:\\Quake3\\" },
            .expected = std::nullopt },
        { .texts = { "/ok", "a\"b", "c\nd" }, .expected = QString("a\"b") },
        { .texts = { "line\nbreak" }, .expected = QString("line\nbreak") },
        { .texts = { "/ok", "cr\r" }, .expected = QString("cr\r") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(unsafeForScript(c.texts), c.expected) << s(c.texts.join('|'));
}

TEST(Script, RenderUsesCrLfAndLocalEightBit)
{
    // The accented letters are written as escapes, so the test does not depend on the encoding of
    // this source file.
    const QString latin = QStringLiteral("\"/maps/d\u00e9j\u00e0.map\"");
    const QByteArray bytes = renderScript({ latin, "pause" });
    EXPECT_EQ(bytes, latin.toLocal8Bit() + "\r\npause\r\n");
    // Qt 6 takes the local 8-bit code as UTF-8 on Unix, whatever the locale says.
    EXPECT_EQ(bytes, QByteArray("\"/maps/d\xc3\xa9j\xc3\xa0.map\"\r\npause\r\n"));
    // A list with one empty text is one empty line, 2 bytes long, whereas an empty list renders to
    // no bytes at all.
    EXPECT_EQ(renderScript({ "" }), QByteArray("\r\n"));
}

TEST(Script, WriteReplacesWholeAndReportsMissingFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("tessark.bat");
    {
        // The inner block closes the file before writeScriptFile replaces it, which also gets the
        // buffered bytes onto the disk.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old content is 200 bytes and the new one 10, so any of the old text left behind
        // would show at the end.
        old.write(QByteArray(200, 'x'));
        old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    EXPECT_TRUE(writeScriptFile(path, { "a", "pause" }).ok());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("a\r\npause\r\n"));
    EXPECT_TRUE(written.permissions() & QFileDevice::ExeOwner); // the user's mode survives the rewrite

    // An empty script is a valid result that empties the file, not an error that keeps the old
    // lines.
    EXPECT_TRUE(writeScriptFile(path, {}).ok());
    EXPECT_EQ(QFileInfo(path).size(), 0);

    const QString missing = dir.filePath("nofolder/tessark.bat");
    const auto reason = writeScriptFile(missing, { "a" });
    ASSERT_FALSE(reason.ok());
    EXPECT_FALSE(reason.message().isEmpty());
    // The write must fail without creating the missing folder.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nofolder")));
    // Hidden files are listed too, so a temporary file left by the two good writes or the failed
    // one would be found here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList { "tessark.bat" });
}

TEST(Script, EmptyFileCreatesOrTruncatesInPlace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("junk.txt");
    // The file does not exist yet, so this call has to create it.
    EXPECT_TRUE(emptyFile(path).ok());
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);

    // A still-running script appends to the same open file; after emptying it writes from the start.
    QFile appender(path);
    // The handle stays open across emptyFile, so the file must be truncated in place. Were it
    // replaced by a new one, the appender could go on writing to the old file and "new" would not
    // be found below. Append mode makes each write go to the current end of the file.
    ASSERT_TRUE(appender.open(QIODevice::WriteOnly | QIODevice::Append));
    appender.write("old output\n");
    // Without the flush the old text could still sit in the QFile buffer and reach the file after
    // it was emptied.
    appender.flush();
    EXPECT_TRUE(emptyFile(path).ok());
    EXPECT_EQ(QFileInfo(path).size(), 0);
    appender.write("new\n");
    appender.close();
    QFile reread(path);
    ASSERT_TRUE(reread.open(QIODevice::ReadOnly));
    EXPECT_EQ(reread.readAll(), QByteArray("new\n"));

    const auto reason = emptyFile(dir.filePath("nofolder/junk.txt"));
    ASSERT_FALSE(reason.ok());
    EXPECT_FALSE(reason.message().isEmpty());
}

TEST(Script, OptionValuesThatWouldChangeTheLineAreFoundOnlyWhereTheyAreWritten)
{
    BuildInputs in = plain();
    // The quote at the end of 8" would open a quoted part in the script line and swallow what
    // follows it.
    in.light = { .mode = StageMode::Custom, .options = ticked(lightOptions(), { { "Samplesize", "8\"" } }) };
    const auto bad = unsafeOptionValue(in);
    ASSERT_TRUE(bad);
    // The result names the stage, the option as written in the line and the value as typed, which
    // is enough to point a user at the field.
    EXPECT_EQ(s(bad->stage + ' ' + bad->option + ' ' + bad->value), "LIGHT -samplesize 8\"");
    // options has one entry for each row of its table, in table order, so rowOf gives the index.
    // Changes through this reference reach the inputs directly, and each step below alters one
    // condition at a time.
    OptionValue& samplesize = in.light.options[rowOf(lightOptions(), "Samplesize")];
    samplesize.ticked = false; // not ticked: not written
    EXPECT_FALSE(unsafeOptionValue(in));
    samplesize.ticked = true;
    in.light.mode = StageMode::Normal; // the dialog is not read
    EXPECT_FALSE(unsafeOptionValue(in));
    in.light.mode = StageMode::Custom;
    samplesize.value = "16"; // a value as it should be
    EXPECT_FALSE(unsafeOptionValue(in));
    // A blank or tab inside the value would make two arguments of it, and the second would be
    // taken for something else on the command line.
    for (const char* twoWords : { "16 16", "16\t16" }) {
        // ASSERT stops the test here when nothing is found, because the next line reads through
        // the optional.
        samplesize.value = twoWords;
        ASSERT_TRUE(unsafeOptionValue(in)) << twoWords;
        EXPECT_EQ(s(unsafeOptionValue(in)->option), "-samplesize");
    }
    samplesize.value = " 16 "; // blanks around it still give one argument
    EXPECT_FALSE(unsafeOptionValue(in));

    BotInputs bot;
    // The > would turn the rest of the bot line into a redirection.
    bot.settings.options = ticked(botOptions(), { { "Threads", "2>" } });
    ASSERT_TRUE(unsafeOptionValue(bot));
    EXPECT_EQ(s(unsafeOptionValue(bot)->option), "-threads");
    bot.settings.options[rowOf(botOptions(), "Threads")].value = "2";
    EXPECT_FALSE(unsafeOptionValue(bot));
}

// "More options" is free text that is split at blanks and tabs and joined with single blanks, so "
// -meta \t -patchmeta  " becomes "-meta -patchmeta". A word such as 2 in "-samples 2" is treated
// like any other, so values need no special form.
TEST(MoreOptions, WordsGoAfterTheStagesOptionsAndBeforeItsPathOnlyInModeCustom)
{
    struct Case {
        const char* name;
        std::function<void(BuildInputs&)> set;
        const char* expected;
    };
    const Case cases[] = {
        { .name = "BSP Custom, blanks and tabs between the words",
            .set =
                [](BuildInputs& in) {
                    // The ticked -threads 2 comes first, the extra words next and the path last.
                    in.bsp = { .mode = StageMode::Custom,
                        .options = ticked(bspOptions(), { { "Threads", "2" } }),
                        .more = " -meta \t -patchmeta  " };
                },
            .expected = R"("/q/q3map.exe" -threads 2 -meta -patchmeta "/m/dm1.map")" },
        { .name = "BSP Normal leaves its dialog unread",
            .set = [](BuildInputs& in) { in.bsp = { .mode = StageMode::Normal, .more = "-meta" }; },
            .expected = R"("/q/q3map.exe" "/m/dm1.map")" },
        { .name = "VIS Custom",
            .set = [](BuildInputs& in) { in.vis = { .mode = StageMode::Custom, .more = "-merge" }; },
            .expected = R"("/q/q3map.exe" -vis -merge "/m/dm1.bsp")" },
        { .name = "LIGHT Custom with values",
            .set =
                [](BuildInputs& in) {
                    in.light = { .mode = StageMode::Custom, .more = "-fast -samples 2 -filter -bounce 1" };
                },
            .expected = R"("/q/q3map.exe" -light -fast -samples 2 -filter -bounce 1 "/m/dm1.bsp")" },
        { .name = "VLIGHT Custom",
            .set = [](BuildInputs& in) { in.vlight = { .mode = StageMode::Custom, .more = "-dirty" }; },
            .expected = R"("/q/q3map.exe" -vlight -dirty "/m/dm1.bsp")" },
        { .name = "blank More writes nothing",
            .set = [](BuildInputs& in) { in.light = { .mode = StageMode::Custom, .more = "  " }; },
            .expected = R"("/q/q3map.exe" -light "/m/dm1.bsp")" },
    };
    for (const Case& c : cases) {
        BuildInputs in = plain();
        c.set(in);
        // One stage is on in each case, so the joined script is that single line; a second line
        // would add a line break and fail the check.
        EXPECT_EQ(s(buildScript(in).lines.join('\n')), c.expected) << c.name;
    }

    BotInputs bot;
    bot.bspcPath = "/q/bspc.exe";
    bot.folder = "/m";
    bot.file = "dm1.bsp";
    // The extra words go between the ticked options and the mode, while -output keeps its place
    // after the file.
    bot.settings.options = ticked(botOptions(), { { "Optimize" }, { "Output", "/o" } });
    bot.settings.more = "-forcesidesvisible  -capsule";
    EXPECT_EQ(s(botLine(bot)),
        R"("/q/bspc.exe" -optimize -forcesidesvisible -capsule -bsp2aas "/m/dm1.bsp" -output "/o")");
}

TEST(MoreOptions, TextsThatWouldChangeTheLineAreRefusedNamingTheStage)
{
    // One text for each refused character: quote, <, >, CR and LF. Blanks between words are fine
    // here, unlike in the value of a single option.
    for (const char* bad : { "-meta \"x", "-meta <in", "-v >out", "-meta\r", "-a\n-b" }) {
        SCOPED_TRACE(bad);
        // Each stage name is paired with the setter for its field, so a check that skips a stage
        // or reports the wrong one fails.
        const std::pair<const char*, std::function<void(BuildInputs&, StageSettings)>> stages[] = {
            { "BSP", [](BuildInputs& in, StageSettings st) { in.bsp = st; } },
            { "VIS", [](BuildInputs& in, StageSettings st) { in.vis = st; } },
            { "LIGHT", [](BuildInputs& in, StageSettings st) { in.light = st; } },
            { "VLIGHT", [](BuildInputs& in, StageSettings st) { in.vlight = st; } },
        };
        for (const auto& [stage, set] : stages) {
            BuildInputs in = plain();
            set(in, { .mode = StageMode::Custom, .more = bad });
            // The other three stages are off, so the text found must come from the one just set.
            const auto found = unsafeOptionValue(in);
            ASSERT_TRUE(found) << stage;
            EXPECT_EQ(s(found->stage), stage);
            EXPECT_EQ(s(found->option), "More options");
            // The whole text is reported, not just the character that is refused.
            EXPECT_EQ(s(found->value), bad);
            set(in, { .mode = StageMode::Normal, .more = bad }); // not written, not refused
            EXPECT_FALSE(unsafeOptionValue(in)) << stage;
        }
        BotInputs bot;
        // The bot settings have no Normal mode that would leave the text unread; it is checked
        // with the mode at its default.
        bot.settings.more = bad;
        ASSERT_TRUE(unsafeOptionValue(bot));
        EXPECT_EQ(s(unsafeOptionValue(bot)->stage), "bot file");
    }
}

TEST(Script, AReaderNeverSeesAPartOfTheScript)
{
    // A console may start reading the script while the next build rewrites it.
    QTemporaryDir dir;
    const QString path = dir.filePath("tessark.bat");
    // 200 lines of 80 characters and CR LF make 16400 bytes, which gives a read a fair chance of
    // landing in the middle of a write that is not done in one step.
    const QStringList lines(200, QString(80, u'x'));
    const QByteArray whole = renderScript(lines);
    // The script has to exist in full before the reader starts, so that each file it opens can be
    // held to the same content.
    ASSERT_TRUE(writeScriptFile(path, lines).ok());
    // Both threads use this flag, so it has to be atomic for the reading loop to see the change
    // without a data race.
    std::atomic<bool> done = false;
    // The same lines are written each time, so a read equals whole no matter which rewrite it
    // meets. The check inside is an EXPECT: a failed ASSERT would leave the lambda before done is
    // set, and the loop below would not end.
    std::thread writer([&] {
        for (int i = 0; i < 500; ++i)
            EXPECT_TRUE(writeScriptFile(path, lines).ok());
        done = true;
    });
    int reads = 0, partial = 0;
    while (!done) {
        QFile f(path);
        // A failed open is passed over and not counted as a partial read; the test is about the
        // content of files that do open.
        if (f.open(QIODevice::ReadOnly)) {
            ++reads;
            // The comparison adds 1 for each read that differs, so a short or an empty file counts
            // as partial.
            partial += f.readAll() != whole;
        }
    }
    // The thread uses path, lines and done by reference, so it must end before they go out of
    // scope.
    writer.join();
    // Without a single successful read the check for partial reads would pass without having
    // tested anything.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(partial, 0);
    // After 501 writes the folder must hold just the script, with no temporary file left, hidden
    // or not.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "tessark.bat" });
}
