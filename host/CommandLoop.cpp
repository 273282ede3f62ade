/*
 * Reads commands from standard input, one per line, and carries them out against the loaded
 * plug-in and the editor's settings. Reading is asynchronous on a GLib main loop, so the plug-in's
 * own timers and sources on that loop run between commands. The cycle is readNext(), onLine(),
 * execute(), and the value execute() returns decides whether the next read starts at once, after a
 * delay or not at all. No second read starts while one is pending, which keeps the commands in
 * order.
 */
#include "CommandLoop.h"

#include "Console.h"
#include "Editor.h"
#include "Listening.h"
#include "PluginModule.h"

#include <gio/gunixinputstream.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace tessark::host {

namespace {

// Kept in step by hand with the chain of comparisons in execute().
constexpr char kHelp[]
    = "Commands:\n"
      "  about          the plug-in's about command (dispatches \"About...\")\n"
      "  dispatch TEXT  dispatches a plug-in menu command\n"
      "  commands       prints the plug-in's BSP command list\n"
      "  bsp TEXT       runs a BSP command, e.g. \"bsp Build Map\"\n"
      "  endlisten N    reports the end of listening with status N (0 ok, 1 no connection, 2 error)\n"
      "  listen         the editor's start-listening entry, as on \"TriggerListen\"\n"
      "  stoplisten     the editor's stop-listening entry, as on \"TriggerSleep\"\n"
      "  map PATH       sets the map open in the editor\n"
      "  wait MS        lets the main loop run MS milliseconds before the next command\n"
      "  quit           unloads the plug-in and ends (so does the end of input)\n"
      "  help           this list\n";

void complain(const std::string& text)
{
    // Standard error may share the driver's pipe: what the console holds comes first.
    flushOut();
    std::fprintf(stderr, "radiant-host: %s\n", text.c_str());
}

// Base 0 accepts decimal, hex and octal: "16", "0x10" and "020" all give 16. An empty text is
// refused beforehand, since strtoll would read it as 0, and errno is cleared because strtoll sets
// it on overflow but does not reset it on success. The value is written even when the answer is
// false, so callers must check first.
bool parseNumber(const std::string& text, long long low, long long high, long long& value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text.c_str(), &end, 0);
    return errno == 0 && *end == '\0' && value >= low && value <= high;
}

} // namespace

// m_lines reads through m_stdin, so m_stdin must be declared before it: members are initialised in
// the order of their declaration. The FALSE given to the input stream leaves descriptor 0 open
// when the stream goes.
CommandLoop::CommandLoop(PluginModule& plugin, EditorSettings& editor)
    : m_plugin(plugin)
    , m_editor(editor)
    , m_loop(g_main_loop_new(nullptr, FALSE))
    , m_stdin(g_unix_input_stream_new(STDIN_FILENO, FALSE))
    , m_lines(g_data_input_stream_new(m_stdin))
    , m_prompt(isatty(STDIN_FILENO))
{
    g_data_input_stream_set_newline_type(m_lines, G_DATA_STREAM_NEWLINE_TYPE_LF);
}

CommandLoop::~CommandLoop()
{
    g_object_unref(m_lines);
    g_object_unref(m_stdin);
    g_main_loop_unref(m_loop);
}

// The read queued first gets its callback once the loop runs. Returns after a quit command, the
// end of input or a read error.
void CommandLoop::run()
{
    readNext();
    g_main_loop_run(m_loop);
}

void CommandLoop::readNext()
{
    // The prompt goes to standard error: standard output is the editor console.
    if (m_prompt)
        std::fputs("radiant-host> ", stderr);
    // The callback receives this object as a bare pointer, so the object must outlive the pending
    // read.
    g_data_input_stream_read_line_async(m_lines, G_PRIORITY_DEFAULT, nullptr, onLine, this);
}

void CommandLoop::onLine(GObject*, GAsyncResult* result, gpointer data)
{
    auto* self = static_cast<CommandLoop*>(data);
    GError* error = nullptr;
    gsize length = 0;
    char* line = g_data_input_stream_read_line_finish(self->m_lines, result, &length, &error);
    // No line and no error is the plain end of input; both cases end the loop.
    if (!line) {
        if (error) {
            complain(std::string("reading commands: ") + error->message);
            g_error_free(error);
        }
        g_main_loop_quit(self->m_loop);
        return;
    }
    // Lines are split at LF alone, so input with CR LF ends would otherwise give "quit\r", an
    // unknown command.
    std::string_view text(line, length);
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    Next next = self->execute(text);
    // The text is a view into this buffer, so it is freed after execute() has finished with it.
    g_free(line);
    switch (next) {
    case Next::Read:
        self->readNext();
        break;
    case Next::Wait:
        // With no read pending, further input stays untouched until the timer fires, while the
        // main loop serves everything else.
        g_timeout_add(self->m_waitMs, onWaitOver, self);
        break;
    case Next::Quit:
        g_main_loop_quit(self->m_loop);
        break;
    }
}

gboolean CommandLoop::onWaitOver(gpointer data)
{
    static_cast<CommandLoop*>(data)->readNext();
    // Removes the timer, which would otherwise fire again and start a second read.
    return G_SOURCE_REMOVE;
}

CommandLoop::Next CommandLoop::execute(std::string_view line)
{
    // Splits at the first blank only, so "bsp Build Map" gives "bsp" and the argument "Build Map".
    // Without a blank the whole line is the command and the argument is empty.
    std::size_t blank = line.find(' ');
    std::string command(line.substr(0, blank));
    std::string argument(blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1));
    const _QERPlugBSPFrontendTable* bsp = m_plugin.bspTable();
    // Asked only by the commands that use the table, so the others work with a plug-in that gave
    // none.
    auto needBsp = [&] {
        if (!bsp)
            complain("the plug-in gave no BSP front-end table");
        return bsp != nullptr;
    };

    // A command's effects come after the lines that came before it.
    flushOut();
    if (command.empty()) {
        return Next::Read;
    } else if (command == "about") {
        m_plugin.dispatch("About...");
    } else if (command == "dispatch") {
        m_plugin.dispatch(argument.c_str());
    } else if (command == "commands") {
        if (needBsp()) {
            const char* list = bsp->m_pfnListBspCommands();
            writeOut(std::string(list ? list : "") + "\n");
        }
    } else if (command == "bsp") {
        if (needBsp())
            bsp->m_pfnRunBspCommand(argument.c_str());
    } else if (command == "endlisten") {
        long long status = 0;
        // The range covers signed and unsigned spellings of 32 bits: -1 and 4294967295 both reach
        // the plug-in as -1.
        if (!parseNumber(argument, INT32_MIN, UINT32_MAX, status))
            complain("endlisten needs a 32-bit number, e.g. endlisten 2");
        else if (needBsp())
            bsp->m_pfnOnEndListen(int32_t(uint32_t(status)));
    } else if (command == "listen") {
        startListening();
    } else if (command == "stoplisten") {
        stopListening();
    } else if (command == "map") {
        // Without a PATH the name is unset rather than set to an empty text.
        if (argument.empty())
            m_editor.mapName.reset();
        else
            m_editor.mapName = argument;
    } else if (command == "wait") {
        long long ms = 0;
        // The upper limit is what g_timeout_add() can take, so the cast below loses nothing.
        if (!parseNumber(argument, 0, G_MAXUINT, ms)) {
            complain("wait needs a number of milliseconds");
        } else {
            m_waitMs = unsigned(ms);
            return Next::Wait;
        }
    } else if (command == "quit") {
        return Next::Quit;
    } else if (command == "help") {
        writeOut(kHelp);
    } else {
        // A mistyped command is reported and reading goes on.
        complain("unknown command '" + command + "' (try 'help')");
    }
    return Next::Read;
}

} // namespace tessark::host
