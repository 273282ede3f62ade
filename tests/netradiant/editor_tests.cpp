// The Tessark module in the real NetRadiant-custom, driven as a mapper drives it: its menu and
// the shortcuts bound to its commands, Vantrel started by the private bus, Vantrel's boxes closed
// with a key, the scripts run by vantrel-console with the real q3map2 and mbspc.

#include "EditorSession.h"
#include "MainLoop.h"
#include "ProfileStore.h"
#include "RealTools.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <regex>

using namespace tessark::testing;
namespace fs = std::filesystem;

namespace {

constexpr char kOpenKey[] = "F7"; // tessark::OpenTessark in the editor's shortcuts
constexpr char kBuildKey[] = "F8"; // tessark::BuildMap
::testing::AssertionResult endsWith(const std::string& text, const std::string& end)
{
    if (text.ends_with(end))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\n" << text << "\n-- does not end with --\n" << end;
}

::testing::AssertionResult startsWith(const std::string& text, const std::string& start)
{
    if (text.starts_with(start))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\n" << text << "\n-- does not start with --\n" << start;
}

::testing::AssertionResult contains(const std::string& text, const std::string& part)
{
    if (text.find(part) != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\n" << text << "\n-- does not hold --\n" << part;
}

constexpr char kListening[] = "got WM_DDE_DATA\nTessark: listening on 127.0.0.1:39000\n";

// A socket of the test's own, holding a port on 127.0.0.1 as another program would.
class PortHolder {
public:
    explicit PortHolder(int port)
        : m_fd(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(std::uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int yes = 1;
        setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        m_held
            = bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(m_fd, 4) == 0;
    }
    ~PortHolder() { close(m_fd); }
    bool held() const { return m_held; }

private:
    int m_fd;
    bool m_held = false;
};

bool portFree(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool refused = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0;
    close(fd);
    return refused;
}

// The console shows bytes as Latin-1: the module's own lines are written so. The game folder's
// one non-ASCII letter, in the test's UTF-8 source, is "Ä".
std::string latin1(std::string utf8)
{
    for (std::size_t at = utf8.find("\xC3\x84"); at != std::string::npos; at = utf8.find("\xC3\x84", at))
        utf8.replace(at, 2, "\xC4");
    return utf8;
}

// The editor's Plugins menu lists one submenu per plug-in module, by name in byte order.
int pluginMenuIndex(const std::string& console, const std::string& name)
{
    static const std::regex registered("Module Registered: type=\"plugin\" version=\"1\" name=\"([^\"]*)\"");
    std::vector<std::string> names;
    for (std::sregex_iterator it(console.begin(), console.end(), registered), end; it != end; ++it)
        names.push_back((*it)[1]);
    std::sort(names.begin(), names.end());
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : int(found - names.begin());
}

// "alt+p" opens the Plugins menu on its first entry; Right opens the module's own submenu.
std::vector<std::string> tessarkMenu(int index, int entry)
{
    std::vector<std::string> keys { "alt+p" };
    keys.insert(keys.end(), std::size_t(index), "Down");
    keys.push_back("Right");
    keys.insert(keys.end(), std::size_t(entry), "Down");
    return keys;
}

// The brushes of a BSP, as "q3map2 -info" counts them; -1 when it says nothing.
int bspBrushes(const std::string& q3map2, const std::string& bsp)
{
    static const std::regex brushes(R"(\n\s*(\d+) brushes\s)");
    const std::string text = bspReport(q3map2, bsp).text;
    std::smatch found;
    return std::regex_search(text, found, brushes) ? std::stoi(found[1]) : -1;
}

class RealEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        const RealTools tools = findRealTools();
        if (!tools.missing.empty())
            GTEST_SKIP() << tools.missing;
        if (!*TESSARK_NETRADIANT_MODULE)
            GTEST_SKIP()
                << "the NetRadiant-custom module was not built: configure with TESSARK_NETRADIANT_SDK";
        m_session = std::make_unique<EditorSession>(tools, TESSARK_NETRADIANT_MODULE, toolNames());
        if (!m_session->unavailable().empty())
            GTEST_SKIP() << m_session->unavailable();
        ASSERT_EQ(m_session->problem(), "");
        ASSERT_FALSE(m_session->vantrelOnBus());
    }

    void TearDown() override { m_session.reset(); }
    virtual ToolNames toolNames() const { return ToolNames::AlsoWindows; }

    // A listened build to its end: the compiler's report in the console, the EndListen box closed.
    void heardToItsEnd(const std::string& status)
    {
        ASSERT_TRUE(s().awaitConsole("Tessark: build over, status " + status + "\n")) << s().console();
        closeEndListenBox();
    }

    EditorSession& s() { return *m_session; }

    // The statuses EndListen received, once as many came as boxes were closed.
    std::vector<int> endStatuses()
    {
        runUntil([&] { return s().endListen().statuses().size() >= m_endBoxes; }, 5000);
        return s().endListen().statuses();
    }

    // The editor ends through its File menu without a crash; its console shows no fault of
    // the sanitizers.
    void closeEditorCleanly()
    {
        const std::optional<HostProcess::Exit> exit = s().closeEditor();
        ASSERT_TRUE(exit) << "the editor did not end\n" << s().console();
        EXPECT_FALSE(exit->signaled) << "the editor ended by signal " << exit->code << "\n" << s().console();
        EXPECT_EQ(exit->code, 0) << s().console();
        for (const char* fault : { "AddressSanitizer", "runtime error:", "LeakSanitizer" })
            EXPECT_EQ(s().console().find(fault), std::string::npos) << s().console();
    }

    // The report of a listened build reaches Vantrel, whose EndListen box the user closes.
    void closeEndListenBox()
    {
        const unsigned vantrel = s().vantrelPid();
        const std::string box = s().awaitWindow(vantrel, "^Vantrel$");
        ASSERT_FALSE(box.empty()) << "no EndListen box\n" << s().console();
        ASSERT_TRUE(s().pressReturn(vantrel, box));
        ++m_endBoxes;
    }

    std::unique_ptr<EditorSession> m_session;
    std::size_t m_endBoxes = 0;
};

} // namespace

// The editor registers and loads the module; its submenu holds "Open Tessark", "Build Map",
// a separator and "About...". Walked with the keyboard: the first entry shows Vantrel's window
// on the editor's map (whose own Build of another map the module hears), the third, past the
// separator, is the About box (also while Vantrel's EndListen box waits), the second builds.
TEST_F(RealEditor, TheMenuOpensVantrelShowsAboutAndBuilds)
{
    ASSERT_TRUE(s().startEditor("box.map")) << s().problem();
    const std::string& console = s().console();
    EXPECT_TRUE(contains(console,
        "/plugins/TessarkPlugin-netradiant.so'\n"
        "Module Registered: type=\"plugin\" version=\"1\" name=\"Tessark\"\n"));
    EXPECT_TRUE(
        contains(console, "Module Initialising: 'plugin' 'Tessark'\nModule Ready: 'plugin' 'Tessark'\n"));
    const int index = pluginMenuIndex(console, "Tessark");
    ASSERT_GE(index, 0) << console;

    ASSERT_TRUE(s().pressInEditor(tessarkMenu(index, 0), 150));
    runFor(500);
    s().screenshot("netradiant-plugins-menu");
    ASSERT_TRUE(s().pressInEditor({ "Return" }));
    EXPECT_TRUE(endsWith(s().awaitConsole("Initiating DDE link...", 60000).value_or(""),
        "\nCalling DispatchBSPCommand...Done\nInitiating DDE link..."));
    ASSERT_TRUE(s().awaitLink()) << s().problem() << "\n" << s().console();
    const std::string frame = s().awaitWindow(s().vantrelPid(), "^Tessark for GTKRadiant");
    ASSERT_FALSE(frame.empty()) << "Open Tessark did not show Vantrel's main window";
    // Its "&Build" compiles the map chosen there, the one after the editor's: the module hears
    // the compiler, and the leak's pointfile goes beside that map only.
    ASSERT_TRUE(s().pressIn(frame, { "Down", "F5" }, 200));
    EXPECT_EQ(s().awaitConsole(kListening), kListening) << s().console();
    const std::string heard = s().awaitConsole("Tessark: build over, status 2 (error)\n").value_or("");
    EXPECT_TRUE(contains(heard,
        "Tessark: the leak's path is in " + latin1(s().maps())
            + "leak.lin, beside the map compiled, which is "
              "not the open map\n"));
    EXPECT_TRUE(startsWith(s().script(),
        "\"" + s().editorDir() + "/q3map.exe\" -fs_basepath \"" + s().game()
            + "\" -connect 127.0.0.1:39000 \"" + s().maps() + "leak.map\"\r\n"));
    EXPECT_FALSE(fs::exists(s().maps() + "box.lin"));

    // Vantrel's EndListen box waits for the user; the editor goes on meanwhile: its menu opens
    // the About box.
    const unsigned vantrel = s().vantrelPid();
    const std::string endBox = s().awaitWindow(vantrel, "^Vantrel$");
    ASSERT_FALSE(endBox.empty()) << "no EndListen box\n" << s().console();
    // "About..." follows one "Build Map (PROFILE)" per profile: a new store has the shipped ones.
    ASSERT_TRUE(
        s().pressInEditor(tessarkMenu(index, 2 + int(std::size(tessark::profiles::kShippedNames))), 150));
    ASSERT_TRUE(s().pressInEditor({ "Return" }));
    std::string about = s().awaitWindow(s().editor().pid(), "^About \\.\\.\\.$", 10000);
    ASSERT_FALSE(about.empty()) << "no About box while Vantrel's EndListen box is open";
    EXPECT_TRUE(s().pressReturn(s().editor().pid(), about));
    // Closed later, the box brings Vantrel's answer and its "TriggerSleep", and nothing else.
    const std::size_t before = s().console().size();
    ASSERT_TRUE(s().pressReturn(vantrel, endBox));
    ++m_endBoxes;
    EXPECT_EQ(endStatuses(), std::vector<int> { 2 });
    runFor(1000);
    EXPECT_EQ(s().console().substr(before), "got WM_DDE_DATA\n");

    ASSERT_TRUE(s().pressInEditor(tessarkMenu(index, 1), 150));
    ASSERT_TRUE(s().pressInEditor({ "Return" }));
    EXPECT_TRUE(endsWith(s().awaitConsole(kListening).value_or(""),
        "Tessark: Build Map compiles box.map as last saved\nCalling DispatchBSPCommand...Done\n"
            + std::string(kListening)));
    ASSERT_TRUE(s().awaitConsole("Tessark: build over, status 0 (ok)\n")) << s().console();
    closeEndListenBox();
    EXPECT_EQ(endStatuses(), (std::vector<int> { 2, 0 }));
    closeEditorCleanly();
}

// Vantrel is not running: the first "Build Map" saves the edited map, starts Vantrel, links the
// talk-back and runs the real compiler through vantrel-console; the link's start makes the module
// listen to it. So does the second: the compiler's lines come into the console, the end reaches
// EndListen, the port is closed again. Closing the editor releases Vantrel's object.
TEST_F(RealEditor, BuildMapSavesRunsTheRealCompilerAndEachBuildIsHeardInTheConsole)
{
    ASSERT_TRUE(s().startEditor("box.map")) << s().problem();

    // An edit the editor has not saved (everything selected and cloned): the build saves it
    // first, as the editor's own build does, and the compiler builds the edit.
    ASSERT_TRUE(s().pressInEditor({ "i", "space" }, 100));
    ASSERT_TRUE(s().pressInEditor({ kBuildKey }));
    EXPECT_TRUE(endsWith(s().awaitConsole("Initiating DDE link...", 60000).value_or(""),
        "Open file " + s().maps()
            + "box.map for write...success\n"
              "Tessark: Build Map saved and built box.map\n"
              "Calling DispatchBSPCommand...Done\nInitiating DDE link..."));
    ASSERT_TRUE(s().awaitLink()) << s().problem() << "\n" << s().console();
    // Its "TriggerListen" came with the link's start: the first build is heard too.
    EXPECT_EQ(s().awaitConsole(kListening), kListening) << s().console();
    heardToItsEnd("0 (ok)");
    ASSERT_TRUE(s().awaitScripts(1)) << s().terminalLog() << s().consoleLog();
    EXPECT_EQ(bspBrushes(findRealTools().q3map2, s().maps() + "box.bsp"), 12) << s().consoleLog();
    EXPECT_TRUE(fs::exists(s().maps() + "box.aas")) << s().consoleLog();

    // A save that fails (the backup's name is taken by a folder) builds nothing.
    fs::remove(s().maps() + "box.bak");
    fs::create_directories(s().maps() + "box.bak/taken");
    ASSERT_TRUE(s().pressInEditor({ "alt+Up" }, 100));
    ASSERT_TRUE(s().pressInEditor({ kBuildKey }));
    EXPECT_TRUE(s().awaitConsole("Tessark: box.map was not saved: Build Map sends nothing\n"))
        << s().console();
    runFor(1000);
    EXPECT_TRUE(endsWith(s().console(), "Tessark: box.map was not saved: Build Map sends nothing\n"));
    fs::remove_all(s().maps() + "box.bak");

    ASSERT_TRUE(s().pressInEditor({ kBuildKey }));
    EXPECT_TRUE(endsWith(s().awaitConsole(kListening).value_or(""),
        "Open file " + s().maps()
            + "box.map for write...success\n"
              "Tessark: Build Map saved and built box.map\nCalling DispatchBSPCommand...Done\n"
            + std::string(kListening)));
    const std::string heard = s().awaitConsole("Tessark: build over, status 0 (ok)\n").value_or("");
    EXPECT_NE(heard.find("Tessark: stage 1 connected\n"), std::string::npos) << s().console();
    EXPECT_NE(
        heard.find("WARNING: Couldn't find image for shader textures/tessark/missing\n"), std::string::npos)
        << "the compiler's own lines\n"
        << heard;
    EXPECT_NE(heard.find("Tessark: stage 1 closed\n"), std::string::npos) << heard;
    EXPECT_TRUE(portFree(39000)) << "the module listens still";
    closeEndListenBox();
    s().screenshot("netradiant-console-after-build", true);
    EXPECT_EQ(endStatuses(), (std::vector<int> { 0, 0 }));
    ASSERT_TRUE(s().awaitScripts(2)) << s().terminalLog();

    EXPECT_EQ(s().vantrelObjects().size(), 1u);
    closeEditorCleanly();
    EXPECT_TRUE(runUntil([&] { return s().vantrelObjects().empty(); }, 10000))
        << "Vantrel kept the editor's object";
}

// The menu has "Build Map (Final)", a command of the editor's own that a key can take. Chosen
// before Vantrel runs, it starts Vantrel, which builds with that profile: the script carries its
// options, each stage talks back, and the console shows the compiler's BSP, VIS and LIGHT. The
// profile is Vantrel's current setting then: a plain "Build Map" after it keeps its options.
TEST_F(RealEditor, BuildMapFinalBuildsWithThatProfileAndIsHeard)
{
    ASSERT_TRUE(s().startEditor("box.map")) << s().problem();
    // The editor writes its key list anew at its start, a line for each command it has.
    const std::string shortcuts = readFile(s().shortcutsFile());
    for (const char* command : { "tessark::BuildMap(QuickTest)=\n", "tessark::BuildMap(Final)=\n",
             "tessark::BuildMap(Final+BotFile)=\n", "tessark::BuildMap(EntitiesOnly)=\n" })
        EXPECT_TRUE(contains(shortcuts, command));
    const int index = pluginMenuIndex(s().console(), "Tessark");
    ASSERT_GE(index, 0) << s().console();

    // "Open Tessark", "Build Map", then the profiles in their order: "Quick test", "Final".
    ASSERT_TRUE(s().pressInEditor(tessarkMenu(index, 3), 150));
    ASSERT_TRUE(s().pressInEditor({ "Return" }));
    EXPECT_TRUE(endsWith(s().awaitConsole("Initiating DDE link...", 60000).value_or(""),
        "Tessark: Build Map compiles box.map as last saved\n"
        "Calling DispatchBSPCommandWithProfile...Done\nInitiating DDE link..."));
    ASSERT_TRUE(s().awaitLink()) << s().problem() << "\n" << s().console();
    EXPECT_EQ(s().awaitConsole(kListening), kListening) << s().console();
    const std::string heard = s().awaitConsole("Tessark: build over, status ", 120000).value_or("");
    EXPECT_EQ(s().awaitConsole("\n").value_or(""), "0 (ok)\n") << s().console();
    // The compiler's own lines of each stage, in their order, each stage on its own connection.
    std::size_t at = 0;
    for (const char* line : { "Tessark: stage 1 connected\n", "--- BSP ---\n",
             "Creating meta surfaces from brush faces\n", "Tessark: stage 1 closed\n",
             "Tessark: stage 2 connected\n", "--- Vis ---\n", "Tessark: stage 2 closed\n",
             "Tessark: stage 3 connected\n", "--- Light ---\n", "Radiosity enabled with 8 bounce(s)\n",
             "Adaptive supersampling enabled with 2 sample(s) per lightmap texel\n",
             "Lightmap filtering enabled\n", "Fast mode enabled for all area lights\n",
             "Patch shadow casting enabled\n", "Tessark: stage 3 closed\n" }) {
        const std::size_t found = heard.find(line, at);
        EXPECT_NE(found, std::string::npos)
            << "no " << line << " after the console's first " << at << " characters\n"
            << heard;
        if (found != std::string::npos)
            at = found + std::string(line).size();
    }
    EXPECT_EQ(heard.find("Tessark: stage 4 connected\n"), std::string::npos) << "Final has no bot file";
    closeEndListenBox();
    EXPECT_EQ(endStatuses(), std::vector<int> { 0 });
    ASSERT_TRUE(s().awaitScripts(1)) << s().terminalLog() << s().consoleLog();

    const std::string stage = "\"" + s().editorDir() + "/q3map.exe\" -fs_basepath \"" + s().game()
        + "\" -connect 127.0.0.1:39000 ";
    const std::string bsp = "\"" + s().maps() + "box.bsp\"\r\n";
    const std::string final = stage + "-meta \"" + s().maps() + "box.map\"\r\n" + stage + "-vis " + bsp
        + stage + "-light -patchshadows -fast -samples 2 -filter -bounce 8 " + bsp + "pause\r\n";
    EXPECT_TRUE(startsWith(s().script(), final));

    ASSERT_TRUE(s().pressInEditor({ kBuildKey }));
    EXPECT_TRUE(endsWith(s().awaitConsole(kListening).value_or(""),
        "Tessark: Build Map compiles box.map as last saved\nCalling DispatchBSPCommand...Done\n"
            + std::string(kListening)));
    heardToItsEnd("0 (ok)");
    EXPECT_EQ(endStatuses(), (std::vector<int> { 0, 0 }));
    ASSERT_TRUE(s().awaitScripts(2)) << s().terminalLog();
    EXPECT_TRUE(startsWith(s().script(), final));
    closeEditorCleanly();
}

// A leaking map: the compiler's error lines in the console, the pointfile next to the map, the
// leak shown in the editor's views at once (again at the next build), status 2 at EndListen.
TEST_F(RealEditor, ALeakingMapGivesItsErrorLinesAPointfileAndStatus2)
{
    ASSERT_TRUE(s().startEditor("leak.map")) << s().problem();
    ASSERT_TRUE(s().pressInEditor({ kBuildKey }));
    ASSERT_TRUE(s().awaitConsole("Initiating DDE link...", 60000)) << s().console();
    ASSERT_TRUE(s().awaitLink()) << s().problem() << "\n" << s().console();
    heardToItsEnd("2 (error)");
    ASSERT_TRUE(s().awaitScripts(1)) << s().terminalLog() << s().consoleLog();
    std::error_code ignored;
    fs::remove(s().maps() + "leak.lin", ignored);

    ASSERT_TRUE(s().pressInEditor({ kBuildKey }));
    ASSERT_TRUE(s().awaitConsole(kListening)) << s().console();
    const std::string heard = s().awaitConsole("Tessark: build over, status 2 (error)\n").value_or("");
    EXPECT_NE(heard.find("LEAKED"), std::string::npos) << heard;
    const std::string pointfile = s().maps() + "leak.lin";
    // The editor's own command reads the pointfile into its views.
    EXPECT_TRUE(contains(heard,
        "Reading pointfile " + pointfile + "\nTessark: the leak's path is in " + latin1(pointfile)
            + ": shown in the views (File > Pointfile hides it)\n"));
    EXPECT_TRUE(fs::exists(pointfile));
    closeEndListenBox();
    EXPECT_EQ(endStatuses(), (std::vector<int> { 2, 2 }));
    // The views show the leak: the editor's next-leak-spot key walks its path of two points.
    ASSERT_TRUE(s().pressInEditor({ "ctrl+shift+k" }));
    EXPECT_TRUE(s().awaitConsole("End of pointfile\n", 5000)) << s().console();

    // The next build's leak replaces the one shown.
    ASSERT_TRUE(s().awaitScripts(2)) << s().terminalLog();
    fs::remove(pointfile, ignored);
    ASSERT_TRUE(s().pressInEditor({ kBuildKey }));
    EXPECT_TRUE(contains(s().awaitConsole("Tessark: build over, status 2 (error)\n").value_or(""),
        "Reading pointfile " + pointfile + "\nTessark: the leak's path is in " + latin1(pointfile)
            + ": shown in the views (File > Pointfile hides it)\n"));
    closeEndListenBox();
    ASSERT_TRUE(s().pressInEditor({ "ctrl+shift+k" }));
    EXPECT_TRUE(s().awaitConsole("End of pointfile\n", 5000)) << s().console();
    EXPECT_EQ(endStatuses(), (std::vector<int> { 2, 2, 2 }));
    ASSERT_TRUE(s().awaitScripts(3)) << s().terminalLog();
    closeEditorCleanly();
}

// Twenty builds in a row with a terminal that starts each script at once: every one is heard to
// its end.
TEST_F(RealEditor, TwentyBuildsInARowAreEachHeard)
{
    ASSERT_TRUE(s().startEditor("box.map")) << s().problem();
    for (int build = 1; build <= 20; ++build) {
        SCOPED_TRACE(build);
        ASSERT_TRUE(s().pressInEditor({ kBuildKey }));
        if (build == 1) {
            ASSERT_TRUE(s().awaitLink()) << s().problem() << "\n" << s().console();
        }
        const std::string heard = s().awaitConsole("Tessark: build over, status ", 60000).value_or("");
        const std::string status = s().awaitConsole("\n").value_or("");
        ASSERT_EQ(status, "0 (ok)\n") << heard << "\n-- the terminal (all builds) --\n"
                                      << s().consoleLog() << "\n-- port 39000 --\n"
                                      << portReport(39000);
        EXPECT_NE(heard.find("Tessark: stage 1 connected\n"), std::string::npos) << heard;
        closeEndListenBox();
        ASSERT_TRUE(s().awaitScripts(build)) << s().terminalLog();
    }
    EXPECT_EQ(endStatuses(), std::vector<int>(20, 0));
    closeEditorCleanly();
}

// Vantrel ended between two commands: the next starts a new one and goes through. With the
// compiler's port taken by another program, the module says so and the status is 1.
TEST_F(RealEditor, AVantrelThatEndedIsStartedAgainAndATakenPortGivesStatus1)
{
    ASSERT_TRUE(s().startEditor("box.map")) << s().problem();
    ASSERT_TRUE(s().pressInEditor({ kBuildKey }));
    ASSERT_TRUE(s().awaitConsole("Initiating DDE link...", 60000)) << s().console();
    ASSERT_TRUE(s().awaitLink()) << s().problem() << "\n" << s().console();
    heardToItsEnd("0 (ok)");
    ASSERT_TRUE(s().awaitScripts(1)) << s().terminalLog();
    const unsigned first = s().vantrelPid();
    ASSERT_EQ(kill(pid_t(first), SIGKILL), 0);
    ASSERT_TRUE(runUntil([&] { return !s().vantrelOnBus(); }, 10000));

    ASSERT_TRUE(s().pressInEditor({ kBuildKey }));
    EXPECT_TRUE(endsWith(s().awaitConsole("Initiating DDE link...", 60000).value_or(""),
        "Tessark: Build Map compiles box.map as last saved\nTessark needs reloading\n"
        "Calling DispatchBSPCommand...Done\nInitiating DDE link..."));
    ASSERT_TRUE(s().awaitLink()) << s().problem() << "\n" << s().console();
    EXPECT_NE(s().vantrelPid(), first);
    heardToItsEnd("0 (ok)");
    ASSERT_TRUE(s().awaitScripts(2)) << s().terminalLog();

    PortHolder other(39000);
    ASSERT_TRUE(other.held());
    ASSERT_TRUE(s().pressInEditor({ kBuildKey }));
    const std::string heard
        = s().awaitConsole("Tessark: build over, status 1 (no connection)\n").value_or("");
    EXPECT_NE(heard.find("got WM_DDE_DATA\nTessark: cannot listen on 127.0.0.1:39000: "), std::string::npos)
        << s().console();
    closeEndListenBox();
    EXPECT_EQ(endStatuses(), (std::vector<int> { 0, 0, 1 }));
    ASSERT_TRUE(s().awaitScripts(3)) << s().terminalLog();
    closeEditorCleanly();
}

// The editor's folder holds the compilers only as q3map2.x86_64 and mbspc.x86_64, the game
// folder has no quake3.exe and nothing is stored: the first Build Map opens Vantrel's settings
// dialog with the game folder and both compilers filled in. OK builds the map, and the editor
// hears it; Cancel (which ends a Vantrel started for the editor) drops it with a console line.
class EditorsOwnToolNames : public RealEditor, public ::testing::WithParamInterface<bool> {
protected:
    ToolNames toolNames() const override { return ToolNames::EditorsOwn; }
};

TEST_P(EditorsOwnToolNames, TheSettingsDialogOfTheFirstBuildRunsItOnOkAndDropsItOnCancel)
{
    const bool ok = GetParam();
    ASSERT_TRUE(s().startEditor("box.map")) << s().problem();
    ASSERT_TRUE(s().pressInEditor({ kBuildKey }));
    ASSERT_TRUE(s().awaitConsole("Initiating DDE link...", 60000)) << s().console();
    ASSERT_TRUE(s().awaitLink()) << s().problem() << "\n" << s().console();
    const std::string frame = s().awaitWindow(s().vantrelPid(), "^Tessark for GTKRadiant");
    ASSERT_FALSE(frame.empty()) << "no settings dialog";
    s().screenshot(ok ? "netradiant-settings-dialog" : "netradiant-settings-dialog-cancel");
    EXPECT_FALSE(fs::exists(s().game() + "tessark.bat"));
    ASSERT_TRUE(s().pressIn(frame, { ok ? "Return" : "alt+c" }));

    if (!ok) {
        EXPECT_TRUE(endsWith(s().awaitConsole("OK\n").value_or(""),
            "got WM_DDE_DATA\nTessark: Build Map not run: Vantrel's settings dialog was closed without OK\n"))
            << s().console();
        EXPECT_TRUE(runUntil([&] { return !s().vantrelOnBus(); }, 10000)) << "Cancel ends Vantrel";
        EXPECT_FALSE(fs::exists(s().game() + "tessark.bat"));
        closeEditorCleanly();
        return;
    }
    EXPECT_EQ(s().awaitConsole(kListening), kListening) << s().console();
    const std::string heard = s().awaitConsole("Tessark: build over, status 0 (ok)\n").value_or("");
    EXPECT_TRUE(contains(heard, "WARNING: Couldn't find image for shader textures/tessark/missing\n"))
        << "the compiler's own lines";
    closeEndListenBox();
    EXPECT_EQ(endStatuses(), std::vector<int> { 0 });
    ASSERT_TRUE(s().awaitScripts(1)) << s().terminalLog();
    EXPECT_TRUE(startsWith(s().script(), "\"" + s().editorDir() + "/q3map2.x86_64\" -fs_basepath"));
    EXPECT_TRUE(fs::exists(s().maps() + "box.bsp")) << s().consoleLog();
    EXPECT_TRUE(fs::exists(s().maps() + "box.aas")) << s().consoleLog();
    closeEditorCleanly();
}

INSTANTIATE_TEST_SUITE_P(RealEditor, EditorsOwnToolNames, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Ok" : "Cancel"; });
