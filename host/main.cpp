// radiant-host: stands in for the level editor. Loads TessarkPlugin.so, gives it the editor's
// tables and runs the commands read from standard input.

#include "CommandLoop.h"
#include "Console.h"
#include "Editor.h"
#include "Listening.h"
#include "PluginModule.h"
#include "TessarkVersion.h"

#include <glib.h>

#include <clocale>
#include <cstdio>

using namespace tessark::host;

// Ends with 2 for a bad command line and 1 when the plug-in cannot be loaded, otherwise 0, even if
// the plug-in gave no front-end table.
int main(int argc, char** argv)
{
    // The editor's texts are in the system's 8-bit encoding; the plug-in converts from it.
    std::setlocale(LC_ALL, "");

    // Null means the option was not given. GLib allocates the texts, and they are freed when main
    // returns.
    g_autofree gchar* pluginPath = nullptr;
    g_autofree gchar* gameExe = nullptr;
    g_autofree gchar* tools = nullptr;
    g_autofree gchar* basePath = nullptr;
    g_autofree gchar* map = nullptr;
    gboolean refuseAppTable = FALSE;
    ListenOptions listen;
    // The parser writes a signed gint, so the range is checked before narrowing: 70000 cast
    // straight to guint16 would pass as 4464.
    gint listenPort = listen.port;
    gint listenTimeout = gint(listen.timeoutMs);
    gboolean noListen = FALSE;
    gboolean version = FALSE;
    // Filename arguments: the bytes as given, no conversion.
    GOptionEntry entries[] = {
        { "plugin", 0, 0, G_OPTION_ARG_FILENAME, &pluginPath, "The plug-in to load (required)", "PATH" },
        { "game-exe", 0, 0, G_OPTION_ARG_FILENAME, &gameExe, "The editor's game executable", "PATH" },
        { "tools", 0, 0, G_OPTION_ARG_FILENAME, &tools, "The editor's tools folder", "PATH" },
        { "basepath", 0, 0, G_OPTION_ARG_FILENAME, &basePath, "The editor's \"basepath\" value", "TEXT" },
        { "map", 0, 0, G_OPTION_ARG_FILENAME, &map, "The map open in the editor", "PATH" },
        { "refuse-app-table", 0, 0, G_OPTION_ARG_NONE, &refuseAppTable,
            "Refuse the plug-in's request for _QERAppBSPFrontendTable", nullptr },
        { "listen-port", 0, 0, G_OPTION_ARG_INT, &listenPort,
            "The port on 127.0.0.1 to listen on for the compiler (default 39000; 0: any free port)", "N" },
        { "listen-timeout", 0, 0, G_OPTION_ARG_INT, &listenTimeout,
            "How long to wait for the next compile stage before the build is over (default 5000)", "MS" },
        { "no-listen", 0, 0, G_OPTION_ARG_NONE, &noListen,
            "Open no port: the start- and stop-listening entries only print their lines", nullptr },
        { "version", 0, 0, G_OPTION_ARG_NONE, &version, "Print the version and end", nullptr },
        {},
    };
    GOptionContext* context = g_option_context_new("- an editor stand-in for TessarkPlugin");
    g_option_context_add_main_entries(context, entries, nullptr);
    g_option_context_set_description(
        context, "Commands are read from standard input; type 'help' for the list.");
    GError* error = nullptr;
    bool parsed = g_option_context_parse(context, &argc, &argv, &error);
    // Answered before the check for --plugin, so --version works alone.
    if (parsed && version) {
        std::printf("radiant-host %s\n", TESSARK_VERSION);
        g_option_context_free(context);
        return 0;
    }
    // The first mistake found is the one reported. Parsing removes the options it knows from argv,
    // so an argc above 1 means something was left over.
    const char* mistake = !parsed              ? error->message
        : !pluginPath                          ? "--plugin PATH is required"
        : argc > 1                             ? "unexpected arguments"
        : listenPort < 0 || listenPort > 65535 ? "--listen-port needs a port number, 0 to 65535"
        : listenTimeout < 0                    ? "--listen-timeout needs a number of milliseconds"
                                               : nullptr;
    if (mistake) {
        std::fprintf(stderr, "radiant-host: %s\n", mistake);
        std::fprintf(stderr,
            "Usage: radiant-host --plugin PATH [--game-exe PATH] [--tools PATH] [--basepath TEXT] "
            "[--map PATH] [--refuse-app-table] [--listen-port N] [--listen-timeout MS] [--no-listen]\n");
        // Freed only after printing, since the mistake may point into the error's message. After a
        // successful parse the error is null, which is accepted here.
        g_clear_error(&error);
        g_option_context_free(context);
        return 2;
    }
    g_option_context_free(context);

    EditorSettings editor;
    editor.gameExe = gameExe ? gameExe : "";
    editor.toolsPath = tools ? tools : "";
    // "/opt/tools" becomes "/opt/tools/", while an empty path stays empty rather than turning into
    // the root folder.
    if (!editor.toolsPath.empty() && editor.toolsPath.back() != '/')
        editor.toolsPath += '/';
    editor.basePath = basePath ? basePath : "";
    if (map)
        editor.mapName = map;
    editor.refuseAppTable = refuseAppTable;
    // Set before the plug-in is loaded and started, as the editor's functions read the settings
    // through this pointer.
    setEditorSettings(&editor);

    std::string loadError;
    std::unique_ptr<PluginModule> plugin = PluginModule::load(pluginPath, loadError);
    if (!plugin) {
        std::fprintf(stderr, "radiant-host: %s\n", loadError.c_str());
        return 1;
    }
    // Not fatal: the commands still run, and the listener's report below checks for the missing
    // table.
    if (!plugin->start())
        std::fprintf(stderr, "radiant-host: the plug-in gave no BSP front-end table\n");

    // The checks above limit the port to 0 to 65535 and the timeout to 0 or more, so neither cast
    // changes a value.
    listen.port = guint16(listenPort);
    listen.timeoutMs = guint(listenTimeout);
    {
        // The end of a build goes to the plug-in as the editor reports it.
        HostListenConsole console;
        // The inner block destroys the loop, then the listener, then the console. The listener is
        // thus gone before the console it writes to and before the plug-in its report calls.
        CompileListener listener(
            listen,
            [&plugin](int status) {
                if (const _QERPlugBSPFrontendTable* bsp = plugin->bspTable())
                    bsp->m_pfnOnEndListen(status);
            },
            console);
        // With --no-listen the listener exists but is never started, so it opens no port.
        if (!noListen)
            setCompileListener(&listener);
        CommandLoop loop(*plugin, editor);
        loop.run();
        // The entries must not keep a pointer to the listener, which is destroyed at the end of
        // this block.
        setCompileListener(nullptr);
    }
    // The main loop no longer runs, so the flush timer cannot fire: batched text still held would
    // be lost without this.
    flushOut();
    plugin.reset(); // unloads the plug-in before the editor's settings go
    return 0;
}
