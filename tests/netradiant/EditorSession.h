#pragma once

// NetRadiant-custom with the Tessark module, run as a mapper runs it: a writable copy of the
// editor with the module in its plugins/ folder and the real compilers beside it as its tools,
// a game folder with the test maps, on a desktop of the test's own with GLX, whose bus starts
// the built vantrel and whose terminal runs Vantrel's scripts in vantrel-console.

#include "Desktop.h"
#include "HostProcess.h"

#include <gio/gio.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace tessark::testing {

// The real programs these tests need, or why they cannot run.
struct RealTools {
    std::string editor; // the editor's install tree
    std::string q3map2;
    std::string mbspc;
    std::string missing; // empty when all are there
};
RealTools findRealTools();

// Every EndListen call on the bus, seen by a monitor connection of the test's own.
class EndListenWatch {
public:
    explicit EndListenWatch(const std::string& busAddress);
    ~EndListenWatch();
    EndListenWatch(const EndListenWatch&) = delete;
    EndListenWatch& operator=(const EndListenWatch&) = delete;

    bool ready() const { return m_connection != nullptr; }
    std::vector<int> statuses() const;

private:
    static GDBusMessage* filter(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer self);

    GDBusConnection* m_connection = nullptr;
    guint m_filter = 0;
    mutable std::mutex m_mutex;
    std::vector<int> m_statuses;
};

// The compilers in the editor's folder: under the names the editor's own builds give them
// only, with the game folder lacking quake3.exe; or also under the Windows names, the game
// program there.
enum class ToolNames { EditorsOwn, AlsoWindows };

// The game: a folder of the test's own set up as the classic tests had it (the maps, the game
// program, a store with Connect on); or Debian's OpenArena as a new user meets it (a fresh
// home with the maps in the player's folder ~/.openarena/baseoa/maps, no store, the editor's
// engine path the packaged game data, the compilers under the editor's own names only), whose
// terminal answers pauses only when the test says so.
enum class Game { TestFolder, InstalledOpenArena };
constexpr char kOpenArenaData[] = "/usr/lib/openarena/";
constexpr char kOpenArenaProgram[] = "/usr/games/openarena";

class EditorSession {
public:
    // Sets everything up; `problem()` says what was missing or failed.
    EditorSession(
        const RealTools& tools, const std::string& module, ToolNames names = ToolNames::AlsoWindows);
    EditorSession(const RealTools& tools, const std::string& module, Game game);
    ~EditorSession();
    EditorSession(const EditorSession&) = delete;
    EditorSession& operator=(const EditorSession&) = delete;

    const std::string& problem() const { return m_problem; }
    // Set when something the tests need is missing from this machine: they are skipped then.
    const std::string& unavailable() const { return m_unavailable; }

    // Starts the editor on the game's map `map` and waits until the module is ready and the
    // main window shows; false (with the output in `problem()`) when it does not come.
    bool startEditor(const std::string& map);
    HostProcess& editor() { return *m_editor; }
    // The editor's console (its standard output) from its start.
    const std::string& console() const { return m_editor->output(); }
    // Waits until `text` is in the console after what an earlier wait consumed; what came up to
    // and including it.
    std::optional<std::string> awaitConsole(const std::string& text, int timeoutMs = 30000);

    // Keys as a user presses them in the editor's main window (xdotool names, e.g. "F8").
    bool pressInEditor(const std::vector<std::string>& keys, int delayMs = 0);
    bool pressIn(const std::string& window, const std::vector<std::string>& keys, int delayMs = 0);
    // Closes the editor through its File menu's Exit and waits for its end.
    std::optional<HostProcess::Exit> closeEditor();

    // Vantrel on the bus.
    bool vantrelOnBus() { return m_desktop->vantrelOnBus(); }
    unsigned vantrelPid() { return m_desktop->vantrelPid(); }
    // The paths of the AutomationObject objects Vantrel serves.
    std::vector<std::string> vantrelObjects();
    // The first visible window of `pid` titled by `name` that was not closed yet.
    std::string awaitWindow(unsigned pid, const std::string& name, int timeoutMs = 30000);
    // A user's Return on a box of Vantrel; true once the box has gone.
    bool pressReturn(unsigned pid, const std::string& box);
    // Once the module said "Initiating DDE link...": the link stands, no box of Vantrel's in
    // between. False with the reason in `problem()` otherwise.
    bool awaitLink();

    // Waits until `n` scripts in all have run to their end in the terminal.
    bool awaitScripts(long n, int timeoutMs = 60000);

    EndListenWatch& endListen() { return *m_endListen; }
    // Whether more than `calls` EndListen calls came in all, so that a box of Vantrel's that is
    // open is the EndListen box.
    bool endListenBoxSince(std::size_t calls, int timeoutMs = 5000);
    GDBusConnection* query() { return m_desktop->query(); }

    const std::string& editorDir() const { return m_editorDir; }
    // The editor's key bindings, which it writes anew at its start with every command it has.
    std::string shortcutsFile() const;
    const std::string& game() const { return m_game; } // with its "/"
    const std::string& home() const { return m_desktop->home(); } // a fresh one's, else empty
    std::string storeFile() const { return m_desktop->configDir() + "/Orvane.ini"; }
    // The terminal of an installed game's session: a key for a pause that waits; scripts held.
    bool answerPause() { return m_desktop->answerPause(); }
    bool holdScripts(bool hold) { return m_desktop->holdScripts(hold); }
    const std::string& maps() const { return m_maps; } // with its "/"
    std::string terminalLog() const;
    // The build script Vantrel wrote last.
    std::string script() const;
    std::string consoleLog() const;

    // A screenshot of the whole screen into $TESSARK_SCREENSHOTS/NAME.png, when that is set;
    // with `console` the editor's window fills the screen and shows its console first.
    void screenshot(const std::string& name, bool console = false);

private:
    bool fail(const std::string& why);
    // For a start that did not come: what the editor and its X server were doing then (their
    // threads, the CPU time they had, their files and sockets, with what is queued on them).
    std::string editorReport() const;
    void missing(const std::string& why);

    std::string m_problem;
    std::string m_unavailable;
    void setUpTestFolder(const RealTools& tools, const std::string& module, ToolNames names);
    bool prepareEditor(const RealTools& tools, const std::string& module, ToolNames names);

    std::string m_editorDir, m_gameDir, m_game, m_maps, m_enginePath;
    std::string m_settingsVersion;
    std::unique_ptr<Desktop> m_desktop;
    std::unique_ptr<EndListenWatch> m_endListen;
    std::unique_ptr<HostProcess> m_editor;
    std::string m_mainWindow;
    std::size_t m_endListenBefore = 0; // EndListen calls when a key was last pressed in the editor
};

} // namespace tessark::testing
