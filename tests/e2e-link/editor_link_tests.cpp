// The editor link as a user meets it: radiant-host loads TessarkPlugin.so, the private bus starts
// the built vantrel on an X server of the test's own, Vantrel's boxes are closed with a key as a
// user would, and the script Vantrel writes runs in vantrel-console (through a stand-in terminal)
// and calls the stand-in tools, which record their arguments.

#include "Desktop.h"
#include "HostProcess.h"
#include "MainLoop.h"
#include "StandinRecord.h"
#include "settings/Store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

using namespace tessark::testing;
namespace fs = std::filesystem;

namespace {

constexpr char kLinkOK[] = "g_DDELinkStatus = LinkOK\n";
constexpr char kLinkAnswered[] = "Done, Received WM_DDE_ACK!\n"
                                 "Received SettingNotify WM_DDE_ACK\n"
                                 "g_DDELinkStatus = LinkOK\n";
constexpr char kListened[] = "got WM_DDE_DATA\n[editor] start listening\n";
constexpr int kStartMs = 30000; // activation of a sanitizer build on a busy machine

fs::path executableOf(pid_t pid)
{
    std::error_code error;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error);
}

class EditorLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : { "Xvfb", "xdotool", "dbus-daemon" }) {
            if (!inPath(tool))
                GTEST_SKIP() << "the editor link test needs Xvfb, xdotool and dbus-daemon; " << tool
                             << " is missing";
        }

        m_desktop = std::make_unique<Desktop>("e2e-link");
        ASSERT_FALSE(m_desktop->dir().empty());
        ASSERT_FALSE(m_desktop->xvfb().display().empty()) << "Xvfb gave no display";
        m_dir = m_desktop->dir();
        m_gameDir = m_dir + "/Quake 3 Ä";
        m_game = m_gameDir + "/";
        m_maps = m_game + "baseq3/maps/";
        m_record = m_desktop->record();
        m_terminalLog = m_desktop->terminalLog();
        m_consoleLog = m_desktop->consoleLog();
        fs::create_directories(m_maps);
        for (const char* map : { "dm1.map", "dm2.map" })
            ASSERT_TRUE(writeFile(m_maps + map, "{\n}\n")) << map;
        for (const char* tool : { "q3map.exe", "bspc.exe", "quake3.exe" })
            fs::copy_file(TESSARK_STANDIN, m_game + tool);
        // A terminal that records how it was called: the stand-in, named "terminal", first.
        fs::create_directories(m_dir + "/recorder");
        fs::create_symlink(TESSARK_STANDIN, m_dir + "/recorder/terminal");
        ASSERT_TRUE(m_desktop->writeTerminal("TESSARK_STANDIN_RECORD='" + m_terminalLog + "' '" + m_dir
            + "/recorder/terminal' \"$@\" >/dev/null\n"));
        ASSERT_FALSE(vantrelOnBus());
    }

    void TearDown() override
    {
        if (m_host) {
            EXPECT_EQ(m_host->finish(), 0) << "radiant-host did not end cleanly:\n" << m_host->output();
        }
        m_host.reset();
        m_desktop.reset();
    }

    // The editor, on map `map` of the game folder; its game and tools paths are the game
    // folder's unless `editorGame` says otherwise.
    void startHost(const std::vector<std::string>& options = {}, const std::string& map = "dm1.map",
        const std::string& editorGame = {})
    {
        const std::string game = editorGame.empty() ? m_game : editorGame;
        std::vector<std::string> arguments { "--plugin", TESSARK_PLUGIN_PATH, "--game-exe",
            game + "quake3.exe", "--tools", game, "--map", m_maps + map };
        arguments.insert(arguments.end(), options.begin(), options.end());
        // The link's own cases leave the compiler listener out; the loop's case turns it on.
        if (!m_listen)
            arguments.push_back("--no-listen");
        m_host = std::make_unique<HostProcess>(TESSARK_HOST_PATH, arguments, m_desktop->busAddress(),
            std::vector<std::pair<std::string, std::string>> { { "LC_ALL", "C.UTF-8" } });
    }

    bool vantrelOnBus() { return m_desktop->vantrelOnBus(); }
    unsigned vantrelPid() { return m_desktop->vantrelPid(); }

    // The first window of `pid` titled by `name` (a regular expression) that was not closed
    // yet; empty when none came. The host's output is collected meanwhile.
    std::string awaitWindow(unsigned pid, const std::string& name, int timeoutMs = 20000)
    {
        return m_desktop->awaitWindow(pid, name, timeoutMs);
    }

    std::string awaitBox(unsigned pid, int timeoutMs = 20000)
    {
        return awaitWindow(pid, "^Vantrel$", timeoutMs);
    }

    // A user's Return on the box.
    bool pressReturn(unsigned pid, const std::string& box)
    {
        return m_desktop->pressReturn(pid, box, "^Vantrel$");
    }

    bool pressKey(const std::string& window, const std::string& key)
    {
        return m_desktop->pressKeys(window, { key });
    }

    // The editor's first command: Vantrel is started, the command goes through, and the link
    // stands at once, no box in between. A build written by the command makes the editor listen
    // as soon as the link stands.
    void firstCommand(const std::string& command, const std::string& before = {})
    {
        m_host->send("bsp " + command);
        ASSERT_EQ(m_host->readUntil("Initiating DDE link...", kStartMs),
            before + "Calling DispatchBSPCommand...Done\nInitiating DDE link...")
            << m_host->output();
        m_vantrel = vantrelPid();
        ASSERT_NE(m_vantrel, 0u);
        ASSERT_EQ(m_host->readUntil(kLinkOK), kLinkAnswered) << m_host->output();
        if (command == "Build Map" && fs::exists(m_game + "quake3.exe")) {
            ASSERT_EQ(m_host->readUntil("[editor] start listening\n"), kListened) << m_host->output();
        }
        // A build ends as soon as its console says that its last stage has run: the box that may
        // be open then is that build's EndListen box, which can show before the editor's console
        // line of that end has come through.
        EXPECT_TRUE(awaitBox(m_vantrel, 300).empty()
            || runUntil(
                [&] { return m_host->output().find("[listen] build over, ") != std::string::npos; }, 5000))
            << "a box of Vantrel's came with the link";
    }

    // Waits until `n` scripts in all have run to their end in the terminal.
    bool awaitScripts(long n) { return m_desktop->awaitScripts(n, 20000); }

    // What the stand-in tools record for one build of `map` with the default stages.
    std::string buildRecord(const std::string& map) const
    {
        const std::string source = m_maps + map + ".map", bsp = m_maps + map + ".bsp";
        return standinRecord("q3map.exe", m_gameDir, { source })
            + standinRecord("q3map.exe", m_gameDir, { "-vis", bsp })
            + standinRecord("q3map.exe", m_gameDir, { "-light", bsp });
    }

    // Why a build was not heard: what both consoles showed, how often the compiler was started
    // to connect, and what is on the port now.
    std::string whyNotHeard(int builds) const
    {
        return "\n-- the editor's console --\n" + m_host->output() + "\n-- the terminal (all builds) --\n"
            + readFile(m_consoleLog) + "\n-- " + std::to_string(count(readFile(m_record), "arg: -connect\n"))
            + " of " + std::to_string(builds)
            + " builds started the compiler with -connect\n-- port 39000 --\n" + portReport(39000);
    }

    // No store yet: a new store stops at a failing stage.
    // The console reports to the socket in Vantrel's private folder, whose name ends in six
    // random characters: written XXXXXX.
    std::string terminalRun() const
    {
        return standinRecord("terminal", m_gameDir,
                   { "-e", TESSARK_CONSOLE, "--stop-on-error", "--report-to",
                       m_dir + "/runtime/vantrel-build-XXXXXX/events", "tessark.bat" })
            + "status=0\n";
    }
    std::string terminalLog() const
    {
        std::string log = readFile(m_terminalLog);
        const std::string folder = m_dir + "/runtime/vantrel-build-";
        if (const size_t at = log.find(folder);
            at != std::string::npos && log.size() >= at + folder.size() + 6)
            log.replace(at + folder.size(), 6, "XXXXXX");
        return log;
    }

    std::string m_dir, m_gameDir, m_game, m_maps, m_record, m_terminalLog, m_consoleLog;
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<HostProcess> m_host;
    unsigned m_vantrel = 0;
    bool m_listen = false;
};

} // namespace

TEST_F(EditorLink, FirstBuildMapStartsVantrelLinksAndRunsTheTools)
{
    startHost();
    firstCommand("Build Map");
    EXPECT_TRUE(fs::exists(m_game + "tessark.bat"));

    // "TriggerListen" was set before the link existed and came with its start, once. Vantrel's
    // test text, asked for now, changes nothing.
    m_host->send("dispatch Test...");
    EXPECT_EQ(m_host->readUntil("got WM_DDE_DATA\n"), "got WM_DDE_DATA\n") << m_host->output();
    EXPECT_EQ(count(m_host->output(), "[editor]"), 1) << m_host->output();

    ASSERT_TRUE(awaitScripts(1)) << readFile(m_terminalLog) << readFile(m_consoleLog);
    EXPECT_EQ(terminalLog(), terminalRun());
    EXPECT_EQ(readFile(m_record), buildRecord("dm1"));
    EXPECT_TRUE(readFile(m_consoleLog).find("Press any key to continue . . .") != std::string::npos)
        << readFile(m_consoleLog);
    EXPECT_FALSE(fs::exists(m_dir + "/config/Orvane.ini")) << "the editor's build stores nothing";
}

TEST_F(EditorLink, SecondBuildMapMakesTheEditorListen)
{
    startHost();
    firstCommand("Build Map");
    ASSERT_TRUE(awaitScripts(1));

    m_host->send("bsp Build Map");
    EXPECT_EQ(m_host->readUntil("[editor] start listening\n"),
        std::string("Calling DispatchBSPCommand...Done\n") + kListened)
        << m_host->output();
    ASSERT_TRUE(awaitScripts(2)) << readFile(m_terminalLog);
    EXPECT_EQ(readFile(m_record), buildRecord("dm1") + buildRecord("dm1"));
}

TEST_F(EditorLink, EndListenWaitsForItsBoxThenTheEditorStopsListening)
{
    startHost();
    firstCommand("Build Map");
    const std::size_t shown = m_host->output().size();
    m_host->send("endlisten 2");
    m_host->send("commands");
    const std::string box = awaitBox(m_vantrel);
    ASSERT_FALSE(box.empty()) << "no EndListen box";
    EXPECT_EQ(m_host->output().size(), shown) << "nothing comes back while the box is open";
    ASSERT_TRUE(pressReturn(m_vantrel, box));
    EXPECT_EQ(m_host->readUntil("[editor] stop listening\n"), "got WM_DDE_DATA\n[editor] stop listening\n")
        << m_host->output();
    // The "commands" sent behind the report ran only now.
    EXPECT_TRUE(m_host->readUntil(kCommandListLine)) << m_host->output();
}

// Vantrel goes between two commands: killed, or closed by its user with "E&xit", which saves
// the settings. The next command finds it gone; a new Vantrel is started and linked.
enum class Gone { Killed, Exited };

class VantrelGone : public EditorLink, public ::testing::WithParamInterface<Gone> { };

TEST_P(VantrelGone, NextCommandStartsAndLinksANewVantrel)
{
    startHost();
    firstCommand("Build Map");
    ASSERT_TRUE(awaitScripts(1));
    const unsigned first = m_vantrel;
    if (GetParam() == Gone::Killed) {
        ASSERT_EQ(kill(pid_t(first), SIGKILL), 0);
    } else {
        const std::string frame = awaitWindow(first, "^Tessark for GTKRadiant");
        ASSERT_FALSE(frame.empty());
        ASSERT_TRUE(pressKey(frame, "F12"));
    }
    ASSERT_TRUE(runUntil([this] { return !vantrelOnBus(); }, 10000));
    if (GetParam() == Gone::Exited) {
        tessark::settings::Store store(QString::fromStdString(m_dir + "/config/Orvane.ini"));
        EXPECT_EQ(store.getSetting("MAIN", "Quake3path", "<absent>").toStdString(), m_game);
    }

    firstCommand("Build Map", "Tessark needs reloading\n");
    EXPECT_NE(m_vantrel, first);
    ASSERT_TRUE(awaitScripts(2)) << readFile(m_terminalLog);

    // The new link carries the next build's "TriggerListen".
    m_host->send("bsp Build Map");
    EXPECT_EQ(m_host->readUntil("[editor] start listening\n"),
        std::string("Calling DispatchBSPCommand...Done\n") + kListened)
        << m_host->output();
    ASSERT_TRUE(awaitScripts(3)) << readFile(m_terminalLog);
    EXPECT_EQ(readFile(m_record), buildRecord("dm1") + buildRecord("dm1") + buildRecord("dm1"));
}

INSTANTIATE_TEST_SUITE_P(EditorLink, VantrelGone, ::testing::Values(Gone::Killed, Gone::Exited),
    [](const ::testing::TestParamInfo<Gone>& info) {
        return info.param == Gone::Killed ? "Killed" : "Exited";
    });

TEST_F(EditorLink, RefusedAppTableKeepsEverythingFromVantrel)
{
    startHost({ "--refuse-app-table" });
    const std::string warning
        = "WARNING: interface request failed for _QERAppBSPFrontendTable in TessarkPlugin\n";
    EXPECT_EQ(m_host->command("bsp Build Map"), warning);
    EXPECT_EQ(m_host->command("bsp Open Tessark"), warning);
    EXPECT_EQ(m_host->command("endlisten 0"), "");
    EXPECT_EQ(m_host->command("bsp Build Map"), warning);
    EXPECT_FALSE(vantrelOnBus());
    for (pid_t pid : m_desktop->started())
        EXPECT_NE(executableOf(pid), fs::path(TESSARK_VANTREL)) << "Vantrel was started";
    EXPECT_FALSE(fs::exists(m_game + "tessark.bat"));
}

// Vantrel set up by its user for this game folder; the editor knows the game elsewhere. The
// stored paths win, and the main window opens on the editor's map: the user's own build from
// it compiles that map and makes the editor listen.
TEST_F(EditorLink, OpenTessarkShowsTheMainWindowOnTheEditorsMap)
{
    {
        tessark::settings::Store store(QString::fromStdString(m_dir + "/config/Orvane.ini"));
        EXPECT_TRUE(store.saveSetting("MAIN", "Version", "1.4").ok());
        EXPECT_TRUE(store.saveSetting("MAIN", "Quake3path", QString::fromStdString(m_game)).ok());
        EXPECT_TRUE(
            store.saveSetting("MAIN", "Q3map.exe", QString::fromStdString(m_game + "q3map.exe")).ok());
        EXPECT_TRUE(store.saveSetting("MAIN", "Bspc.exe", QString::fromStdString(m_game + "bspc.exe")).ok());
    }
    const std::string elsewhere = m_dir + "/elsewhere/";
    startHost({}, "dm2.map", elsewhere);
    firstCommand("Open Tessark");

    const std::string frame = awaitWindow(m_vantrel, "^Tessark for GTKRadiant");
    ASSERT_FALSE(frame.empty()) << "the main window is not shown";
    EXPECT_FALSE(fs::exists(m_game + "tessark.bat")) << "Open Tessark builds nothing";

    ASSERT_TRUE(pressKey(frame, "F5")); // the "&Build" menu's "&Build"
    EXPECT_EQ(m_host->readUntil("[editor] start listening\n"), kListened) << m_host->output();
    ASSERT_TRUE(awaitScripts(1)) << readFile(m_terminalLog);
    EXPECT_EQ(readFile(m_record), buildRecord("dm2"));
}

// The whole loop, twenty times: with "Connect" stored, the script's BSP line makes the compiler
// stream to the editor, which prints it and reports the end through the plug-in to Vantrel's
// EndListen; after its box, "TriggerSleep" makes the editor stop listening. The terminal starts
// the script at once; the first build, written before the link stood, is heard as well.
TEST_F(EditorLink, EveryBuildIsHeardTwentyInARow)
{
    EXPECT_TRUE(tessark::settings::Store(QString::fromStdString(m_dir + "/config/Orvane.ini"))
                    .saveSetting("MAIN", "Connect", "True")
                    .ok());
    m_listen = true;
    startHost({ "--listen-timeout", "1000" });
    const std::string streamed = "[listen] stage 1 connected\n"
                                 "[q3map] q3map.exe stand-in, 3 arguments\n"
                                 "[q3map] streaming to the editor\n"
                                 "[listen] stage 1 closed\n";
    for (int build = 1; build <= 20; ++build) {
        SCOPED_TRACE("build " + std::to_string(build));
        if (build == 1) {
            firstCommand("Build Map");
        } else {
            m_host->send("bsp Build Map");
            ASSERT_EQ(m_host->readUntil("[editor] start listening\n"),
                "Calling DispatchBSPCommand...Done\n" + std::string(kListened))
                << m_host->output();
        }
        const std::string listened = m_host->readUntil("[listen] build over, ", 20000).value_or("");
        const std::string status = m_host->readUntil("\n").value_or("");
        ASSERT_EQ(status, "status 0 (ok)\n") << whyNotHeard(build);
        EXPECT_NE(listened.find(streamed), std::string::npos) << whyNotHeard(build);

        // The report reaches Vantrel, whose box the user closes; then the editor stops listening.
        const std::string box = awaitBox(m_vantrel);
        ASSERT_FALSE(box.empty()) << "no EndListen box\n" << m_host->output();
        ASSERT_TRUE(pressReturn(m_vantrel, box));
        ASSERT_EQ(
            m_host->readUntil("[editor] stop listening\n"), "got WM_DDE_DATA\n[editor] stop listening\n")
            << m_host->output();
    }
    ASSERT_TRUE(awaitScripts(20)) << readFile(m_terminalLog);
    std::string script = readFile(m_game + "tessark.bat");
    EXPECT_EQ(script.substr(0, script.find("\r\n")),
        "\"" + m_game + "q3map.exe\" -connect 127.0.0.1:39000 \"" + m_maps + "dm1.map\"");
}

// The editor's tools folder holds the compilers only under the names the editor's own builds
// give them, and the game folder has no quake3.exe: the first "Build Map" opens the settings
// dialog with the game folder and both compilers filled in. OK builds the map and the editor
// hears it; Cancel (which ends a Vantrel started for the editor) drops it, and the editor's
// console says so.
class HeldBuild : public EditorLink, public ::testing::WithParamInterface<bool> { };

TEST_P(HeldBuild, TheSettingsDialogsOkRunsTheBuildAndCancelDropsIt)
{
    const bool ok = GetParam();
    fs::remove(m_game + "quake3.exe");
    const std::string tools = m_dir + "/editor/";
    fs::create_directories(tools);
    for (const char* name : { "q3map2.x86_64", "mbspc.x86_64" })
        fs::copy_file(TESSARK_STANDIN, tools + name);
    EXPECT_TRUE(tessark::settings::Store(QString::fromStdString(m_dir + "/config/Orvane.ini"))
                    .saveSetting("MAIN", "Connect", "True")
                    .ok());
    m_listen = true;
    startHost({ "--tools", tools, "--listen-timeout", "1000" });
    firstCommand("Build Map");
    const std::string frame = awaitWindow(m_vantrel, "^Tessark for GTKRadiant");
    ASSERT_FALSE(frame.empty()) << "no settings dialog";
    EXPECT_FALSE(fs::exists(m_game + "tessark.bat"));

    ASSERT_TRUE(pressKey(frame, ok ? "Return" : "alt+c"));
    if (!ok) {
        EXPECT_EQ(m_host->readUntil("OK\n"),
            "got WM_DDE_DATA\nTessark: Build Map not run: Vantrel's settings dialog was closed without OK\n")
            << m_host->output();
        EXPECT_TRUE(runUntil([this] { return !vantrelOnBus(); }, 10000)) << "Cancel ends Vantrel";
        EXPECT_FALSE(fs::exists(m_game + "tessark.bat"));
        return;
    }
    EXPECT_EQ(m_host->readUntil("[editor] start listening\n"), kListened) << m_host->output();
    EXPECT_TRUE(m_host->readUntil("[listen] build over, status 0 (ok)\n", 20000)) << m_host->output();
    const std::string box = awaitBox(m_vantrel);
    ASSERT_FALSE(box.empty()) << "no EndListen box\n" << m_host->output();
    ASSERT_TRUE(pressReturn(m_vantrel, box));
    EXPECT_TRUE(m_host->readUntil("[editor] stop listening\n")) << m_host->output();
    ASSERT_TRUE(awaitScripts(1)) << readFile(m_terminalLog);
    const std::string script = readFile(m_game + "tessark.bat");
    EXPECT_EQ(script.substr(0, script.find("\r\n")),
        "\"" + tools + "q3map2.x86_64\" -connect 127.0.0.1:39000 \"" + m_maps + "dm1.map\"");
    EXPECT_NE(readFile(m_record).find("== q3map2.x86_64\n"), std::string::npos) << readFile(m_record);
}

INSTANTIATE_TEST_SUITE_P(EditorLink, HeldBuild, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Ok" : "Cancel"; });
