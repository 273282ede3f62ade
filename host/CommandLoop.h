#pragma once

#include <gio/gio.h>

#include <string>
#include <string_view>

namespace tessark::host {

class PluginModule;
struct EditorSettings;

// Reads commands from standard input, one a line, while the GLib main loop runs, so that the
// plug-in's bus replies and signals are handled between commands.
class CommandLoop {
public:
    CommandLoop(PluginModule& plugin, EditorSettings& editor);
    ~CommandLoop();

    CommandLoop(const CommandLoop&) = delete;
    CommandLoop& operator=(const CommandLoop&) = delete;

    // Until "quit" or the end of input.
    void run();

private:
    enum class Next { Read, Wait, Quit };

    void readNext();
    Next execute(std::string_view line);
    static void onLine(GObject* source, GAsyncResult* result, gpointer self);
    static gboolean onWaitOver(gpointer self);

    PluginModule& m_plugin;
    EditorSettings& m_editor;
    GMainLoop* m_loop;
    GInputStream* m_stdin;
    GDataInputStream* m_lines;
    bool m_prompt;
    unsigned m_waitMs = 0;
};

} // namespace tessark::host
