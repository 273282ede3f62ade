// A new OpenArena mapper's first builds from the real NetRadiant-custom with the Tessark module:
// Debian's openarena installed, the editor's engine path its packaged data, the compilers beside
// the editor under its own names, a fresh home with no store, no window manager, everything run
// as a user without privileges (the packaged folder is not writable then, as for every user).

#include "EditorSession.h"
#include "MainLoop.h"
#include "RealTools.h"
#include "settings/Store.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

using namespace tessark::testing;
namespace fs = std::filesystem;

namespace {

constexpr char kOpenKey[] = "F7"; // tessark::OpenTessark in the editor's shortcuts
constexpr char kBuildKey[] = "F8"; // tessark::BuildMap
constexpr char kFrame[] = "^Tessark for GTKRadiant";
constexpr char kBuildOver[] = "Tessark: build over, status ";
constexpr char kPause[] = "Press any key to continue . . .";

::testing::AssertionResult contains(const std::string& text, const std::string& part)
{
    if (text.find(part) != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\n" << text << "\n-- does not hold --\n" << part;
}

class OutOfTheBox : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() == 0)
            GTEST_SKIP() << "runs as root, who may write the packaged game folder: CTest runs it as "
                            "nobody through tests/common/isolated.sh --unprivileged";
        const RealTools tools = findRealTools();
        if (!tools.missing.empty())
            GTEST_SKIP() << tools.missing;
        if (!*TESSARK_NETRADIANT_MODULE)
            GTEST_SKIP()
                << "the NetRadiant-custom module was not built: configure with TESSARK_NETRADIANT_SDK";
        m_q3map2 = tools.q3map2;
        m_session
            = std::make_unique<EditorSession>(tools, TESSARK_NETRADIANT_MODULE, Game::InstalledOpenArena);
        if (!m_session->unavailable().empty())
            GTEST_SKIP() << m_session->unavailable();
        ASSERT_EQ(m_session->problem(), "");
        ASSERT_FALSE(fs::exists(s().storeFile())) << "a new user has no store";
        ASSERT_FALSE(m_session->vantrelOnBus());
    }

    void TearDown() override { m_session.reset(); }

    EditorSession& s() { return *m_session; }

    // The settings dialog in Vantrel's frame, shown and in front (no window manager: a minimized
    // frame is not mapped), or empty.
    std::string awaitFrame(int timeoutMs = 30000)
    {
        if (!runUntil([&] { return s().vantrelPid() != 0; }, timeoutMs))
            return {};
        return s().awaitWindow(s().vantrelPid(), kFrame, timeoutMs);
    }

    // One build the editor asked for, from the console's line before it to its end: every pause of
    // the script answered as it comes, until the editor reports the end and the script has ended.
    // What the editor's console showed of it; its status text in `status`.
    std::string buildToItsEnd(std::string& status, int timeoutMs = 180000)
    {
        const std::size_t from = s().console().size();
        long answered = count(s().consoleLog(), kPause);
        ++m_scripts;
        const std::size_t endCalls = s().endListen().statuses().size();
        bool boxFirst = false;
        const bool over = runUntil(
            [&] {
                if (count(s().consoleLog(), kPause) > answered && s().answerPause())
                    ++answered;
                // A box of Vantrel's before the end is a failure's; the EndListen box comes with
                // the end, maybe before the editor's console line of it has come through.
                boxFirst = s().console().find(kBuildOver, from) == std::string::npos
                    && !visibleWindows(s().vantrelPid(), "^Vantrel$").empty()
                    && !s().endListenBoxSince(endCalls);
                return boxFirst
                    || (s().console().find(kBuildOver, from) != std::string::npos
                        && s().console().find('\n', s().console().find(kBuildOver, from)) != std::string::npos
                        && count(s().terminalLog(), "status=") >= m_scripts);
            },
            timeoutMs);
        const std::string heard = s().console().substr(from);
        const std::size_t at = heard.find(kBuildOver);
        if (boxFirst) {
            s().screenshot("out-of-box-box-before-the-end");
            status = "(a box of Vantrel's came before the end)";
        } else {
            status = over
                ? heard.substr(at + sizeof kBuildOver - 1, heard.find('\n', at) - at - sizeof kBuildOver + 1)
                : std::string("(no end)");
        }
        return heard;
    }

    // The report of a listened build reaches Vantrel, whose EndListen box the user closes.
    void closeEndListenBox()
    {
        const unsigned vantrel = s().vantrelPid();
        const std::string box = s().awaitWindow(vantrel, "^Vantrel$");
        ASSERT_FALSE(box.empty()) << "no EndListen box\n" << s().console();
        ASSERT_TRUE(s().pressReturn(vantrel, box));
    }

    // Each of BSP, VIS and LIGHT connected, said something and closed.
    static void everyStageHeard(const std::string& heard)
    {
        for (int stage = 1; stage <= 3; ++stage) {
            const std::string name = "Tessark: stage " + std::to_string(stage);
            const std::size_t connected = heard.find(name + " connected\n");
            const std::size_t closed = heard.find(name + " closed\n");
            ASSERT_NE(connected, std::string::npos) << name << " never connected\n" << heard;
            ASSERT_NE(closed, std::string::npos) << name << " never closed\n" << heard;
            EXPECT_GT(closed, connected + name.size() + sizeof " connected\n") << name << " said nothing\n"
                                                                               << heard;
        }
    }

    // The first Build Map of a new user: Vantrel's settings dialog comes up once, visible, filled
    // with the player's folder; one Return builds the map, lit, and the editor hears every stage.
    void firstBuild()
    {
        ASSERT_TRUE(s().startEditor("box.map")) << s().problem();
        ASSERT_TRUE(s().pressInEditor({ kBuildKey }));
        ASSERT_TRUE(s().awaitConsole("Initiating DDE link...", 60000)) << s().console();
        const std::string frame = awaitFrame();
        ASSERT_FALSE(frame.empty()) << "no settings dialog shown\n" << s().console();
        s().screenshot("out-of-box-settings-dialog");
        ASSERT_TRUE(s().pressIn(frame, { "Return" }));
        std::string status;
        const std::string heard = buildToItsEnd(status);
        {
            tessark::settings::Store store(QString::fromStdString(s().storeFile()));
            EXPECT_EQ(store.getSetting("MAIN", "Quake3path", "<absent>").toStdString(), s().game())
                << "the game folder the dialog held";
        }
        EXPECT_EQ(status, "0 (ok)") << heard << "\n-- the terminal --\n" << s().consoleLog();
        everyStageHeard(heard);
        EXPECT_TRUE(s().awaitWindow(s().vantrelPid(), kFrame, 1000).empty()) << "a second settings dialog";
        closeEndListenBox();
        const BspReport bsp = bspReport(m_q3map2, s().maps() + "box.bsp");
        EXPECT_GE(bsp.lightmaps, 1) << "no lit box.bsp in the player's folder\n" << bsp.text;
        EXPECT_TRUE(contains(s().consoleLog(), kPause)) << "the pause after LIGHT";
    }

    std::unique_ptr<EditorSession> m_session;
    std::string m_q3map2;
    long m_scripts = 0;
};

} // namespace

// The first Build Map asks once and builds; the second and the third build at once, each heard to
// its end (only the EndListen box to close).
TEST_F(OutOfTheBox, TheFirstBuildMapAsksOnceAndTheNextTwoBuildAtOnceAllHeard)
{
    firstBuild();
    if (HasFatalFailure())
        return;
    for (int build = 2; build <= 3; ++build) {
        SCOPED_TRACE("build " + std::to_string(build));
        ASSERT_TRUE(s().pressInEditor({ kBuildKey }));
        std::string status;
        const std::string heard = buildToItsEnd(status);
        EXPECT_EQ(status, "0 (ok)") << heard << "\n-- the terminal --\n" << s().consoleLog();
        everyStageHeard(heard);
        EXPECT_TRUE(s().awaitWindow(s().vantrelPid(), kFrame, 1000).empty()) << "a settings dialog";
        closeEndListenBox();
    }
    EXPECT_EQ(s().endListen().statuses(), (std::vector<int> { 0, 0, 0 }));
}

// A leaking map with "Run Q3 after Build" ticked (and saved, as Vantrel's Exit saves it): BSP
// leaks, VIS fails, the build stops there; LIGHT never runs and the game never starts.
TEST_F(OutOfTheBox, ALeakWithRunQ3AfterBuildStopsAfterVis)
{
    firstBuild();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(s().pressInEditor({ kOpenKey }));
    const std::string frame = awaitFrame();
    ASSERT_FALSE(frame.empty()) << "Open Tessark showed nothing";
    ASSERT_TRUE(s().pressIn(frame, { "F12" })); // E&xit, which saves the settings
    ASSERT_TRUE(runUntil([&] { return !s().vantrelOnBus(); }, 20000));
    EXPECT_TRUE(tessark::settings::Store(QString::fromStdString(s().storeFile()))
                    .saveSetting("MISC", "Runq3", "1")
                    .ok());

    ASSERT_TRUE(s().closeEditor()) << s().console();
    ASSERT_TRUE(s().startEditor("leak.map")) << s().problem();
    const std::size_t terminalBefore = s().consoleLog().size();
    ASSERT_TRUE(s().pressInEditor({ kBuildKey }));
    std::string status;
    const std::string heard = buildToItsEnd(status);
    const std::string terminal = s().consoleLog().substr(terminalBefore);
    EXPECT_EQ(status, "2 (error)") << heard;
    EXPECT_TRUE(contains(heard, "LEAKED"));
    EXPECT_TRUE(contains(terminal, "-vis")) << "VIS ran";
    EXPECT_EQ(terminal.find("-light"), std::string::npos) << "LIGHT ran\n" << terminal;
    EXPECT_EQ(terminal.find(kOpenArenaProgram), std::string::npos) << "the game was started\n" << terminal;
    EXPECT_EQ(heard.find("Tessark: stage 3 connected\n"), std::string::npos) << heard;
    EXPECT_FALSE(
        fs::exists(s().maps() + "leak.bsp") && bspReport(m_q3map2, s().maps() + "leak.bsp").lightmaps > 0)
        << "the leaked map was lit";
}

// The first Play Map after the first run writes the game line Vantrel writes after a restart.
TEST_F(OutOfTheBox, TheFirstPlayMapWritesTheGameLineAsAfterARestart)
{
    firstBuild();
    if (HasFatalFailure())
        return;
    // The game's start is not this test's: the terminal runs nothing from here.
    ASSERT_TRUE(s().holdScripts(true));
    const auto playMap = [&](std::string& script) {
        ASSERT_TRUE(s().pressInEditor({ kOpenKey }));
        const std::string frame = awaitFrame();
        ASSERT_FALSE(frame.empty()) << "Open Tessark showed nothing";
        const long before = count(s().terminalLog(), "status=held");
        ASSERT_TRUE(s().pressIn(frame, { "F6" }));
        ASSERT_TRUE(runUntil([&] { return count(s().terminalLog(), "status=held") > before; }, 30000))
            << "Play Map started no terminal";
        script = s().script();
        ASSERT_TRUE(s().pressIn(frame, { "F12" }));
        ASSERT_TRUE(runUntil([&] { return !s().vantrelOnBus(); }, 20000)) << "E&xit did not end Vantrel";
    };
    std::string first, restarted;
    playMap(first);
    if (HasFatalFailure())
        return;
    playMap(restarted);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(contains(first, std::string("\"") + kOpenArenaProgram + "\""));
    EXPECT_EQ(first, restarted);
}
