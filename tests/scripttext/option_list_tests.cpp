// The options a compiler lists for a stage, and the "More options" text edited by them.
#include "RealTools.h"
#include "scripttext/CompilerOptions.h"
#include "scripttext/OptionText.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace tessark::scripttext;

namespace {

// Checks two halves that meet in CompilerOption: reading a stage's options out of a compiler's
// help, and editing those options in a line of free text. readOptionList is run on fixed help
// texts and, where both tools are found, on the answers of the real compilers. findOption,
// withOption and withoutOption then work on hand-made options of the same type, on top of the word
// rules that splitWords sets. s() turns a QString into a std::string for comparing with plain
// literals and for readable messages.
std::string s(const QString& text)
{
    return text.toStdString();
}

// Shaped as q3map2 2.5.17n prints "-help light": every section, the stage's entry row first.
const char* const kQ3map2Help = R"(2.5.17n-git-10165e88
Usage: q3map2 [stage] [common options...] [stage options...] [stage source file]
       q3map2 -help [stage]

Common Options:
  -fs_basepath <path>       Sets the given path as main directory of the game 
                            (can be used more than once to look in multiple 
                            paths)
  -v                        Verbose mode

BSP Stage:
  -bsp [options] <filename.map>  Switch that enters this stage
  -meta                     Combine adjacent triangles of the same texture to 
                            surfaces (ALWAYS USE THIS)
  -custinfoparms

VIS Stage:
  -vis [options] <filename.map>  Switch that enters this stage
  -fast                     Very fast and crude vis calculation
  -v -v                     Extra verbose mode for cluster debug

Light Stage:
  -light [options] <filename.map>  Switch that enters this stage
  -super <N>, -supersample <N>  Ordered grid supersampling quality
  -deluxe, -deluxemap       Enable deluxemapping (light direction maps)
  -extlmhacksize <N|N N>    External lightmaps hack size
  -deluxemode 1             Use tangentspace deluxemaps
)";

// This compiler prints its switches without a dash and sets the description off with "=". The
// reader has to add the dash, giving -bsp2aas, and drop the "=". The example line above the list
// and the run time line below it must not become options.
const char* const kMbspcUsage = R"(BSPC version 2.2, Dec 18 2026 15:50:18
Usage:   bspc [-<switch> [-<switch> ...]]
Example 1: bspc -bsp2aas /quake3/baseq3/maps/mymap?.bsp

Switches:
   bsp2aas     <[pakfilter/]filter.bsp>    = convert BSP to AAS
   output      <output path>               = set output path
   forcesidesvisible                       = force all sides to be visible

BSPC run time is     0 seconds
)";

// The row that enters a q3map2 stage, such as -bsp under "BSP Stage", is not offered as an option.
// For the bot compiler -bsp2aas is an ordinary row and stays in the list.
TEST(OptionList, ReadsTheStagesRowsAsTheCompilerListsThem)
{
    using O = CompilerOption;
    // Three help lines make up this description. The blank left at the end of a wrapped line and
    // the indent of the next one shrink to a single blank.
    const O fsBasepath { { "-fs_basepath" }, "<path>",
        "Sets the given path as main directory of the game (can be used more than once to look in "
        "multiple paths)" };
    const O verbose { { "-v" }, "", "Verbose mode" };
    const O meta { { "-meta" }, "",
        "Combine adjacent triangles of the same texture to surfaces (ALWAYS USE THIS)" };
    struct Case {
        const char* name;
        QByteArray help;
        HelpStage stage;
        // In the order the compiler prints them, since the comparison goes index by index.
        std::vector<O> options;
    };
    // An empty list is the answer for every text without a matching section, so a caller sees no
    // difference between a silent compiler and one of the other kind. In the CRLF row the deeper
    // indented line continues "Fast", and no carriage return may remain in "Fast and crude".
    const Case cases[] = {
        // BSP takes the common options too; a row without text is still an option.
        { .name = "bsp",
            .help = kQ3map2Help,
            .stage = HelpStage::Bsp,
            .options = { fsBasepath, verbose, meta, O { { "-custinfoparms" }, "", "" } } },
        // "-v -v" is one switch that writes both words: a lone -v (the common verbose mode) is
        // not it.
        { .name = "vis",
            .help = kQ3map2Help,
            .stage = HelpStage::Vis,
            .options = { O { { "-fast" }, "", "Very fast and crude vis calculation" },
                O { { "-v -v" }, "", "Extra verbose mode for cluster debug" } } },
        // A fixed setting is a switch of its own ("-deluxemode 1"); an argument may hold blanks.
        { .name = "light",
            .help = kQ3map2Help,
            .stage = HelpStage::Light,
            .options = { O { { "-super", "-supersample" }, "<N>", "Ordered grid supersampling quality" },
                O { { "-deluxe", "-deluxemap" }, "", "Enable deluxemapping (light direction maps)" },
                O { { "-extlmhacksize" }, "<N|N N>", "External lightmaps hack size" },
                O { { "-deluxemode 1" }, "", "Use tangentspace deluxemaps" } } },
        { .name = "bot",
            .help = kMbspcUsage,
            .stage = HelpStage::Bot,
            .options = { O { { "-bsp2aas" }, "<[pakfilter/]filter.bsp>", "convert BSP to AAS" },
                O { { "-output" }, "<output path>", "set output path" },
                O { { "-forcesidesvisible" }, "", "force all sides to be visible" } } },
        { .name = "tabs and CRLF",
            .help = "VIS Stage:\r\n\t-fast\tFast\r\n\t\t\t\tand crude\r\n",
            .stage = HelpStage::Vis,
            .options = { O { { "-fast" }, "", "Fast and crude" } } },
        // Nothing of the other compiler's kind is read as one's own.
        { .name = "mbspc asked for bsp", .help = kMbspcUsage, .stage = HelpStage::Bsp, .options = {} },
        { .name = "q3map2 asked for bot", .help = kQ3map2Help, .stage = HelpStage::Bot, .options = {} },
        { .name = "classic compiler",
            .help = "q3map.exe stand-in, 1 arguments\nq3map.exe: done\n",
            .stage = HelpStage::Light,
            .options = {} },
        { .name = "no answer", .help = "", .stage = HelpStage::Bsp, .options = {} },
        // Indented text that is no option row, and the wrapped text after it, are left out.
        { .name = "garbage",
            .help = "BSP Stage:\n  see the manual  for more\n        -meta too\n  <N>  x\n",
            .stage = HelpStage::Bsp,
            .options = {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<O> got = readOptionList(c.help, c.stage);
        // Must stop the test on a mismatch, because the loop indexes both lists by the length of
        // one.
        ASSERT_EQ(got.size(), c.options.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            // The order of the names counts too: the first one is what withOption writes for an
            // option not yet in the text.
            EXPECT_EQ(got[i].names, c.options[i].names) << i;
            EXPECT_EQ(s(got[i].argument), s(c.options[i].argument)) << i;
            EXPECT_EQ(s(got[i].description), s(c.options[i].description)) << i;
        }
    }
}

// The real tool's answer to helpArguments(stage), run in a scratch folder (mbspc writes its log
// where it runs).
QByteArray realAnswer(const std::string& tool, HelpStage stage)
{
    // Declared before the process so that it is destroyed after it; the folder then goes away with
    // any log the tool left in it.
    QTemporaryDir scratch;
    QProcess p;
    p.setWorkingDirectory(scratch.path());
    // The list is found whether a tool prints it to standard output or to standard error.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // A tool that reads its input gets an end of file at once instead of waiting for the time
    // limit.
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QString::fromStdString(tool), helpArguments(stage));
    // Waits up to ten seconds. This is EXPECT because gtest's ASSERT needs a function returning
    // void; after a failure the output read so far is still returned.
    EXPECT_TRUE(p.waitForFinished(10000));
    return p.readAll();
}

// Finds an option by any of its names, so -supersample leads to the row that starts with -super.
// The match is exact and includes the dash. The result is a copy, independent of the list, and is
// empty when nothing matches.
std::optional<CompilerOption> named(const std::vector<CompilerOption>& options, const char* name)
{
    const auto it = std::find_if(
        options.begin(), options.end(), [&](const CompilerOption& o) { return o.names.contains(name); });
    return it == options.end() ? std::nullopt : std::optional(*it);
}

TEST(OptionList, ReadsTheRealCompilersLists)
{
    const auto q3map2 = tessark::testing::realQ3map2();
    const auto mbspc = tessark::testing::realMbspc();
    // Both tools are needed for the table. The reason names mbspc only if q3map2 was found, so
    // with both missing it names q3map2.
    if (!q3map2 || !mbspc)
        GTEST_SKIP() << tessark::testing::missingToolReason(q3map2 ? "mbspc" : "q3map2");
    struct Expected {
        HelpStage stage;
        // The name to look up, which may be an alias rather than the first name in the expected
        // option.
        const char* name;
        CompilerOption option;
        const char* absent; // an option of another stage
    };
    // The absent names test different limits: -bsp and -light are the rows that enter their own
    // stages, -threads under VIS is a common option that is listed for BSP only, and "threads" is
    // the bot compiler's spelling before the dash is added.
    const Expected expected[] = {
        { HelpStage::Bsp, "-meta",
            { { "-meta" }, "",
                "Combine adjacent triangles of the same texture to surfaces (ALWAYS USE THIS)" },
            "-fast" },
        { HelpStage::Bsp, "-fs_basepath",
            { { "-fs_basepath" }, "<path>",
                "Sets the given path as main directory of the game (can be used more than once to look "
                "in multiple paths)" },
            "-bsp" },
        { HelpStage::Vis, "-fast", { { "-fast" }, "", "Very fast and crude vis calculation" }, "-threads" },
        { HelpStage::Light, "-bounce", { { "-bounce" }, "<N>", "Maximal number of bounces for radiosity" },
            "-meta" },
        { HelpStage::Light, "-supersample",
            { { "-super", "-supersample" }, "<N>", "Ordered grid supersampling quality" }, "-light" },
        { HelpStage::Bot, "-forcesidesvisible",
            { { "-forcesidesvisible" }, "", "force all sides to be visible" }, "-meta" },
        { HelpStage::Bot, "-threads", { { "-threads" }, "<X>", "set number of threads to X" }, "threads" },
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        // The tool is started again for each row, with the stage choosing both the program and the
        // way its answer is read.
        const auto options
            = readOptionList(realAnswer(e.stage == HelpStage::Bot ? *mbspc : *q3map2, e.stage), e.stage);
        const std::optional<CompilerOption> got = named(options, e.name);
        // The checks after this one dereference the result, so an option that was not found has to
        // end the test.
        ASSERT_TRUE(got);
        EXPECT_EQ(got->names, e.option.names);
        EXPECT_EQ(s(got->argument), s(e.option.argument));
        EXPECT_EQ(s(got->description), s(e.option.description));
        EXPECT_FALSE(named(options, e.absent));
    }
}

// Options of each kind: valued, with an alias, a switch, two words as one name.
const CompilerOption samples { { "-samples" }, "<N>", "" };
// Either name finds it in a text, but when it is added anew it is written as -super.
const CompilerOption super { { "-super", "-supersample" }, "<N>", "" };
// The empty argument marks a switch: it takes no value, and a word after it is left alone.
const CompilerOption meta { { "-meta" }, "", "" };
// One name made of two words, which must stand next to each other in the text to match.
const CompilerOption extraVerbose { { "-v -v" }, "", "" };

// No empty words come out: blanks at the ends or in runs are dropped, and a text of blanks alone
// gives an empty list rather than one empty word.
TEST(OptionText, WordsAreSplitAtSpacesAndTabsOnly)
{
    const std::pair<const char*, QStringList> cases[] = {
        { "-meta -samples 3", { "-meta", "-samples", "3" } },
        { "  -meta\t\t -v  ", { "-meta", "-v" } },
        { "-a\n-b\r -c", { "-a\n-b\r", "-c" } }, // other blanks stay in their word
        { " \t ", {} },
        { "", {} },
        { "x", { "x" } },
    };
    for (const auto& [text, words] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(splitWords(QString::fromLatin1(text)), words);
    }
}

// The word after a valued option is its value unless it looks like another option. So "-samples
// -meta" is present with an empty value, while in "-samples -.5" the dash belongs to a number and
// -.5 is taken. An option without a value and a missing one both give an empty value, so only the
// present flag tells them apart.
TEST(OptionText, FindsAnOptionAndItsValue)
{
    struct Case {
        const char* text;
        // A reference to one of the constants above, which outlive the table.
        const CompilerOption& option;
        bool present;
        const char* value;
    };
    const Case cases[] = {
        { "-meta -samples 3", samples, true, "3" },
        { "-meta -samples 3", meta, true, "" },
        { "-meta\t -supersample  4 ", super, true, "4" }, // by an alias, at tabs and runs of blanks
        { "-SAMPLES 2", samples, true, "2" }, // the compilers take names in any case
        { "-samples -meta", samples, true, "" }, // the next word is another option
        { "-contrast -10 -samples -.5", samples, true, "-.5" }, // a negative number is a value
        { "-samples", samples, true, "" },
        { "-samplesize 16 -metasamples", samples, false, "" }, // whole words only
        { "", meta, false, "" },
        { "-v -threads 2", extraVerbose, false, "" },
        { "-threads 2 -v -v", extraVerbose, true, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const OptionUse use = findOption(c.text, c.option);
        EXPECT_EQ(use.present, c.present);
        EXPECT_EQ(s(use.value), c.value);
    }
}

// Both calls rebuild the text from its words, so tabs and runs of blanks come out as single blanks
// even around words that were not touched.
TEST(OptionText, AddsAndRemovesAnOption)
{
    struct Case {
        const char* text;
        const CompilerOption& option;
        // An empty value writes the name alone and drops an old value: "-samples 2" becomes
        // "-samples".
        const char* value;
        const char* with;
        const char* without;
    };
    // Repeats are treated alike: setting 3 in "-samples 2 -meta -samples 5" changes both places,
    // and removing drops both with their values. Two-word names are matched from the left without
    // overlap, so in "-v -v -v" the first two words are the option and removing it leaves one -v.
    const Case cases[] = {
        { "", samples, "3", "-samples 3", "" },
        { "-meta", samples, "3", "-meta -samples 3", "-meta" },
        // Replaced in place, the other words kept in their order.
        { "-meta  -samples 2\t-fast", samples, "4", "-meta -samples 4 -fast", "-meta -fast" },
        { "-meta -samples -fast", samples, "4", "-meta -samples 4 -fast", "-meta -fast" },
        { "-meta -samples 2", samples, "", "-meta -samples", "-meta" },
        { "-supersample 2 -meta", super, "3", "-supersample 3 -meta", "-meta" },
        { "-meta", super, "2", "-meta -super 2", "-meta" }, // written by its first name
        { "-samples 2 -meta -samples 5", samples, "3", "-samples 3 -meta -samples 3", "-meta" },
        { "-samples 2", samples, "3 4", "-samples 3", "" }, // a value is one word
        { "-samples 2 -meta", meta, "x", "-samples 2 -meta", "-samples 2" }, // a switch has no value
        { "-meta -meta", meta, "", "-meta -meta", "" },
        // A switch's value is never the next word: removing it keeps that word.
        { "-meta 3 -fast", meta, "", "-meta 3 -fast", "3 -fast" },
        { "-threads 2", extraVerbose, "", "-threads 2 -v -v", "-threads 2" },
        { "-v -v -v", extraVerbose, "", "-v -v -v", "-v" },
    };
    for (const Case& c : cases) {
        // The text alone does not identify a row, as "-meta" is tried with both samples and super.
        SCOPED_TRACE(std::string(c.text) + " / " + s(c.option.names.front()));
        EXPECT_EQ(s(withOption(c.text, c.option, c.value)), c.with);
        // Starts from the row's text again, not from the result of withOption, so the two
        // expectations do not depend on each other.
        EXPECT_EQ(s(withoutOption(c.text, c.option)), c.without);
    }
}

} // namespace
