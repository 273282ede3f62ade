#include "EditorSession.h"

#include "BusConnection.h"
#include "BusNames.h"
#include "MainLoop.h"
#include "RealTools.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace tessark::testing {

namespace {

std::string trimmed(std::string text)
{
    while (!text.empty() && g_ascii_isspace(text.back()))
        text.pop_back();
    return text;
}

} // namespace

RealTools findRealTools()
{
    RealTools tools;
    const char* editor = g_getenv("TESSARK_NETRADIANT_EDITOR");
    tools.editor = editor && *editor
        ? editor
        : std::string(TESSARK_SOURCE_DIR) + "/../shared/netradiant-custom/editor";
    const std::optional<std::string> q3map2 = realQ3map2();
    const std::optional<std::string> mbspc = realMbspc();
    if (!g_file_test((tools.editor + "/radiant.x86_64").c_str(), G_FILE_TEST_IS_EXECUTABLE))
        tools.missing = "no NetRadiant-custom build at " + tools.editor + " (set TESSARK_NETRADIANT_EDITOR)";
    else if (!q3map2)
        tools.missing = missingToolReason("q3map2");
    else if (!mbspc)
        tools.missing = missingToolReason("mbspc");
    tools.q3map2 = q3map2.value_or("");
    tools.mbspc = mbspc.value_or("");
    return tools;
}

EndListenWatch::EndListenWatch(const std::string& busAddress)
{
    GDBusConnection* connection = connectToBus(busAddress);
    m_filter = g_dbus_connection_add_filter(connection, filter, this, nullptr);
    const std::string rule = std::string("type='method_call',interface='") + vantrelbus::kObjectInterface
        + "',member='EndListen'";
    const gchar* rules[] = { rule.c_str(), nullptr };
    GVariant* reply = g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
        "org.freedesktop.DBus.Monitoring", "BecomeMonitor", g_variant_new("(^asu)", rules, 0u), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (!reply) {
        g_dbus_connection_remove_filter(connection, m_filter);
        g_object_unref(connection);
        return;
    }
    g_variant_unref(reply);
    m_connection = connection;
}

EndListenWatch::~EndListenWatch()
{
    if (m_connection) {
        g_dbus_connection_remove_filter(m_connection, m_filter);
        g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
        g_object_unref(m_connection);
    }
}

std::vector<int> EndListenWatch::statuses() const
{
    std::lock_guard lock(m_mutex);
    return m_statuses;
}

// Runs on GDBus's own thread. The calls seen are dropped here: GDBus would answer them as if
// they were meant for it, and a monitor that sends is cut off by the bus.
GDBusMessage* EndListenWatch::filter(
    GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer data)
{
    auto* self = static_cast<EndListenWatch*>(data);
    if (!incoming || g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL)
        return message;
    GVariant* body = g_dbus_message_get_body(message);
    if (g_strcmp0(g_dbus_message_get_member(message), "EndListen") == 0 && body
        && g_variant_is_of_type(body, G_VARIANT_TYPE("(n)"))) {
        gint16 status = 0;
        g_variant_get(body, "(n)", &status);
        std::lock_guard lock(self->m_mutex);
        self->m_statuses.push_back(status);
    }
    g_object_unref(message);
    return nullptr;
}

EditorSession::EditorSession(const RealTools& tools, const std::string& module, ToolNames names)
{
    setUpTestFolder(tools, module, names);
}

void EditorSession::setUpTestFolder(const RealTools& tools, const std::string& module, ToolNames names)
{
    for (const char* program : { "Xvfb", "xdotool", "xdpyinfo", "dbus-daemon", "cp" }) {
        if (!inPath(program)) {
            missing(std::string(program) + " is missing");
            return;
        }
    }
    m_desktop = std::make_unique<Desktop>("netradiant", "1600x1000x24", true);
    if (!prepareEditor(tools, module, names))
        return;

    m_gameDir = m_desktop->dir() + "/Quake 3 \xC3\x84";
    m_game = m_gameDir + "/";
    m_enginePath = m_game;
    m_maps = m_game + "baseq3/maps/";
    std::error_code error;
    fs::create_directories(m_maps, error);
    // One face of the sealed room has a texture the game folder lacks: the compiler warns of it
    // (it says nothing else over the stream for a map without faults).
    std::string box = testMapText(TestMap::Sealed);
    box.replace(box.find("tessark/wall"), std::string("tessark/wall").size(), "tessark/missing");
    writeFile(m_maps + "box.map", box);
    writeFile(m_maps + "leak.map", testMapText(TestMap::Leaking));
    writeTestTextures(m_gameDir);
    if (names == ToolNames::AlsoWindows)
        fs::copy_file(TESSARK_STANDIN, m_game + "quake3.exe", error);
    // The compiler streams to the editor only with "Connect" on.
    // The bot file too, with the real bot compiler.
    writeFile(m_desktop->configDir() + "/Orvane.ini", "[MAIN]\nConnect=True\n\n[BSPC]\nBasicaas=1\n");

    // The terminal starts the script at once: vantrel-console itself holds the compiler's line
    // until the editor listens.
    // q3map2 sets no locale: it converts its stream's text from the charset GLib finds in
    // $CHARSET, and without one drops every line that holds the game folder's "Ä", the name of
    // the map it compiles among them.
    if (!m_desktop->writeTerminal("export CHARSET=UTF-8\n")) {
        fail("cannot prepare the game folder");
        return;
    }
    m_endListen = std::make_unique<EndListenWatch>(m_desktop->busAddress());
    if (!m_endListen->ready())
        fail("the private bus gave no connection");
}

EditorSession::EditorSession(const RealTools& tools, const std::string& module, Game game)
{
    if (game == Game::TestFolder) {
        setUpTestFolder(tools, module, ToolNames::AlsoWindows);
        return;
    }
    for (const char* program : { "Xvfb", "xdotool", "xdpyinfo", "dbus-daemon", "cp" }) {
        if (!inPath(program)) {
            missing(std::string(program) + " is missing");
            return;
        }
    }
    if (!g_file_test((std::string(kOpenArenaData) + "baseoa/pak0.pk3").c_str(), G_FILE_TEST_EXISTS)
        || !g_file_test(kOpenArenaProgram, G_FILE_TEST_IS_EXECUTABLE)) {
        missing(std::string("Debian's openarena is not installed (no ") + kOpenArenaData
            + "baseoa/pak0.pk3 or " + kOpenArenaProgram + "; scripts/setup.sh installs it)");
        return;
    }
    m_desktop = std::make_unique<Desktop>("netradiant", "1600x1000x24", true, Desktop::Home::Fresh);
    if (!prepareEditor(tools, module, ToolNames::EditorsOwn))
        return;
    // The player's folder as the game makes it, with the mapper's maps and textures.
    m_gameDir = home() + "/.openarena";
    m_game = m_gameDir + "/";
    m_maps = m_game + "baseoa/maps/";
    m_enginePath = kOpenArenaData;
    std::error_code error;
    fs::create_directories(m_maps, error);
    if (error || !writeFile(m_maps + "box.map", testMapText(TestMap::Sealed))
        || !writeFile(m_maps + "leak.map", testMapText(TestMap::Leaking))) {
        fail("cannot write the maps into " + m_maps);
        return;
    }
    writeTestTextures(m_gameDir, "baseoa");
    // The frame the editor's builds minimize is then off the screen, as a user has it: a
    // settings dialog shows only if Vantrel brings the frame back.
    if (!m_desktop->unmapMinimized()) {
        fail("cannot watch the display for minimize requests");
        return;
    }
    if (!m_desktop->writeAnsweringTerminal("")) {
        fail("cannot write the terminal");
        return;
    }
    m_endListen = std::make_unique<EndListenWatch>(m_desktop->busAddress());
    if (!m_endListen->ready())
        fail("the private bus gave no connection");
}

bool EditorSession::prepareEditor(const RealTools& tools, const std::string& module, ToolNames names)
{
    if (m_desktop->dir().empty()) {
        return fail("no temporary folder");
    }
    if (m_desktop->xvfb().display().empty()) {
        return fail("Xvfb did not start");
    }
    if (!m_desktop->xvfb().hasExtension("GLX")) {
        missing("Xvfb offers no GLX, which the editor's views need");
        return false;
    }
    const std::string& dir = m_desktop->dir();

    // A writable copy of the editor; settings/ beside the program keeps its settings there.
    m_editorDir = dir + "/editor";
    if (runTool({ "cp", "-a", tools.editor + "/.", m_editorDir }, 120).status != 0
        || runTool({ "chmod", "-R", "u+w", m_editorDir }).status != 0) {
        return fail("cannot copy the editor from " + tools.editor);
    }
    std::error_code error;
    fs::copy_file(module, m_editorDir + "/plugins/" + fs::path(module).filename().string(), error);
    // The editor's tools folder is its own: the compilers under the names its own builds give
    // them, and maybe under the Windows names as well.
    fs::create_symlink(tools.q3map2, m_editorDir + "/q3map2.x86_64", error);
    fs::create_symlink(tools.mbspc, m_editorDir + "/mbspc.x86_64", error);
    if (names == ToolNames::AlsoWindows) {
        fs::create_symlink(tools.q3map2, m_editorDir + "/q3map.exe", error);
        fs::create_symlink(tools.mbspc, m_editorDir + "/bspc.exe", error);
    }
    m_settingsVersion = "1." + trimmed(readFile(m_editorDir + "/RADIANT_MAJOR")) + "."
        + trimmed(readFile(m_editorDir + "/RADIANT_MINOR"));
    const std::string gameSettings = fs::path(shortcutsFile()).parent_path().string();
    fs::create_directories(gameSettings, error);
    // The module's commands on keys of their own; the editor keeps its other shortcuts.
    if (error
        || !writeFile(gameSettings + "/shortcuts.ini",
            "[Version]\nnumber=1.0-gtk-accelnames\n\n[Commands]\n"
            "tessark::OpenTessark=F7\ntessark::BuildMap=F8\n")) {
        return fail("cannot prepare the editor copy: " + error.message());
    }
    return true;
}

EditorSession::~EditorSession()
{
    m_editor.reset();
    m_endListen.reset();
    m_desktop.reset();
}

bool EditorSession::fail(const std::string& why)
{
    if (m_problem.empty())
        m_problem = why;
    return false;
}

void EditorSession::missing(const std::string& why)
{
    m_unavailable = why;
    fail(why);
}

bool EditorSession::startEditor(const std::string& map)
{
    std::vector<std::pair<std::string, std::string>> environment {
        { "LC_ALL", "C.UTF-8" },
        // The editor's own leaks and its mismatched deletes at exit are not this project's to
        // check; memory errors in the module are.
        { "ASAN_OPTIONS", "detect_leaks=0:new_delete_type_mismatch=0:abort_on_error=0" },
    };
    // A module built with the sanitizers needs their run-time libraries loaded first.
    if (*TESSARK_EDITOR_PRELOAD)
        environment.emplace_back("LD_PRELOAD", TESSARK_EDITOR_PRELOAD);
    m_editor = std::make_unique<HostProcess>(m_editorDir + "/radiant.x86_64",
        std::vector<std::string> { "-global-gamefile", "q3.game", "-global-gamePrompt", "false",
            "-q3.game-EnginePath", m_enginePath, m_maps + map },
        m_desktop->busAddress(), environment, m_editorDir, true);
    if (!m_editor->readUntil("Module Ready: 'plugin' 'Tessark'\n", 60000))
        return fail("the module did not get ready:\n" + console() + "\n" + editorReport());
    if (!m_editor->readUntil("--- LoadMapFile ---\n", 60000))
        return fail("the map was not loaded:\n" + console() + "\n" + editorReport());
    std::string name = map;
    for (std::size_t at = name.find('.'); at != std::string::npos; at = name.find('.', at + 2))
        name.insert(at, "\\");
    m_mainWindow = awaitWindow(m_editor->pid(), name + "$");
    if (m_mainWindow.empty())
        return fail("the editor's main window did not show:\n" + console() + "\n" + editorReport());
    // The whole screen, as a mapper would have it (and the same layout in every run).
    runTool({ "xdotool", "windowsize", "--sync", m_mainWindow, "1600", "1000" });
    runTool({ "xdotool", "windowmove", "--sync", m_mainWindow, "0", "0" });
    return true;
}

std::string EditorSession::editorReport() const
{
    const unsigned editor = m_editor ? m_editor->pid() : 0;
    const pid_t server = m_desktop->xvfb().pid();
    return "what the editor was doing: " + (editor ? processReport(pid_t(editor)) : "it had ended\n")
        + "its X server " + m_desktop->xvfb().display() + ": "
        + (server ? processReport(server) : "it had ended\n");
}

std::optional<std::string> EditorSession::awaitConsole(const std::string& text, int timeoutMs)
{
    return m_editor->readUntil(text, timeoutMs);
}

bool EditorSession::pressInEditor(const std::vector<std::string>& keys, int delayMs)
{
    m_endListenBefore = m_endListen ? m_endListen->statuses().size() : 0;
    return pressIn(m_mainWindow, keys, delayMs);
}

bool EditorSession::endListenBoxSince(std::size_t calls, int timeoutMs)
{
    // Vantrel shows that box on the call, which the bus's monitor sees first: the wait only
    // covers the monitor's thread.
    return m_endListen && runUntil([&] { return m_endListen->statuses().size() > calls; }, timeoutMs);
}

bool EditorSession::pressIn(const std::string& window, const std::vector<std::string>& keys, int delayMs)
{
    return m_desktop->pressKeys(window, keys, delayMs);
}

std::optional<HostProcess::Exit> EditorSession::closeEditor()
{
    // The File menu's last entry, Exit: Up from its first entry wraps round to it.
    if (!pressInEditor({ "alt+f", "Up", "Return" }, 300))
        return std::nullopt;
    return m_editor->waitForExit(30000);
}

std::vector<std::string> EditorSession::vantrelObjects()
{
    GVariant* reply = g_dbus_connection_call_sync(m_desktop->query(), vantrelbus::kService,
        vantrelbus::kObjectFolder, "org.freedesktop.DBus.Introspectable", "Introspect", nullptr,
        G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr, nullptr);
    std::vector<std::string> objects;
    if (!reply)
        return objects;
    const gchar* xml = nullptr;
    g_variant_get(reply, "(&s)", &xml);
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml, nullptr);
    for (GDBusNodeInfo** child = node ? node->nodes : nullptr; child && *child; ++child)
        objects.push_back(std::string(vantrelbus::kObjectFolder) + "/" + (*child)->path);
    if (node)
        g_dbus_node_info_unref(node);
    g_variant_unref(reply);
    return objects;
}

std::string EditorSession::awaitWindow(unsigned pid, const std::string& name, int timeoutMs)
{
    return m_desktop->awaitWindow(pid, name, timeoutMs);
}

bool EditorSession::pressReturn(unsigned pid, const std::string& box)
{
    return m_desktop->pressReturn(pid, box, ".");
}

bool EditorSession::awaitLink()
{
    if (!awaitConsole("g_DDELinkStatus = LinkOK\n"))
        return fail("the link did not stand");
    const unsigned vantrel = vantrelPid();
    // A short build's EndListen box may already be open, even before the editor's console line
    // "build over" has come through its output: only another box fails.
    if (vantrel && !awaitWindow(vantrel, "^Vantrel$", 300).empty() && !endListenBoxSince(m_endListenBefore)) {
        screenshot("box-with-the-link");
        return fail("a box of Vantrel's came with the link");
    }
    return true;
}

bool EditorSession::awaitScripts(long n, int timeoutMs)
{
    return m_desktop->awaitScripts(n, timeoutMs);
}

std::string EditorSession::shortcutsFile() const
{
    return m_editorDir + "/settings/" + m_settingsVersion + "/q3.game/shortcuts.ini";
}

std::string EditorSession::terminalLog() const
{
    return readFile(m_desktop->terminalLog());
}

std::string EditorSession::script() const
{
    return readFile(m_game + "tessark.bat");
}

std::string EditorSession::consoleLog() const
{
    return readFile(m_desktop->consoleLog());
}

void EditorSession::screenshot(const std::string& name, bool console)
{
    const char* dir = g_getenv("TESSARK_SCREENSHOTS");
    if (!dir || !*dir || !m_desktop)
        return;
    if (console) {
        // The editor in front, its console pane pulled up from the bottom left (where this layout
        // keeps it) by its splitter.
        runTool({ "xdotool", "windowraise", m_mainWindow });
        runFor(500);
        runTool({ "xdotool", "mousemove", "--sync", "311", "929", "mousedown", "1", "mousemove", "--sync",
            "311", "700", "mousemove", "--sync", "311", "420", "mouseup", "1", "mousemove", "1500", "980" });
        runFor(1500);
    }
    std::error_code error;
    fs::create_directories(dir, error);
    const std::string file = std::string(dir) + "/" + name + ".png";
    if (runTool({ "import", "-display", m_desktop->xvfb().display(), "-window", "root", file }, 30).status
        != 0)
        ADD_FAILURE() << "no screenshot " << file << " (the command 'import' of ImageMagick takes it)";
}

} // namespace tessark::testing
