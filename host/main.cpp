// radiant-host: stands in for the level editor. Loads TessarkPlugin.so, gives it the editor's
// tables and runs the commands read from standard input.

#include "CommandLoop.h"
#include "Editor.h"
#include "PluginModule.h"

#include <glib.h>

#include <clocale>
#include <cstdio>

using namespace tessark::host;

int main(int argc, char** argv)
{
    // The editor's texts are in the system's 8-bit encoding; the plug-in converts from it.
    std::setlocale(LC_ALL, "");

    g_autofree gchar* pluginPath = nullptr;
    g_autofree gchar* gameExe = nullptr;
    g_autofree gchar* tools = nullptr;
    g_autofree gchar* basePath = nullptr;
    g_autofree gchar* map = nullptr;
    gboolean refuseAppTable = FALSE;
    // Filename arguments: the bytes as given, no conversion.
    GOptionEntry entries[] = {
        {"plugin", 0, 0, G_OPTION_ARG_FILENAME, &pluginPath, "The plug-in to load (required)", "PATH"},
        {"game-exe", 0, 0, G_OPTION_ARG_FILENAME, &gameExe, "The editor's game executable", "PATH"},
        {"tools", 0, 0, G_OPTION_ARG_FILENAME, &tools, "The editor's tools folder", "PATH"},
        {"basepath", 0, 0, G_OPTION_ARG_FILENAME, &basePath, "The editor's \"basepath\" value", "TEXT"},
        {"map", 0, 0, G_OPTION_ARG_FILENAME, &map, "The map open in the editor", "PATH"},
        {"refuse-app-table", 0, 0, G_OPTION_ARG_NONE, &refuseAppTable,
         "Refuse the plug-in's request for _QERAppBSPFrontendTable", nullptr},
        {},
    };
    GOptionContext* context = g_option_context_new("- an editor stand-in for TessarkPlugin");
    g_option_context_add_main_entries(context, entries, nullptr);
    g_option_context_set_description(context, "Commands are read from standard input; type 'help' for the list.");
    GError* error = nullptr;
    bool parsed = g_option_context_parse(context, &argc, &argv, &error);
    if (!parsed || !pluginPath || argc > 1) {
        std::fprintf(stderr, "radiant-host: %s\n",
                     error ? error->message : (!pluginPath ? "--plugin PATH is required" : "unexpected arguments"));
        std::fprintf(stderr, "Usage: radiant-host --plugin PATH [--game-exe PATH] [--tools PATH] [--basepath TEXT] "
                             "[--map PATH] [--refuse-app-table]\n");
        g_clear_error(&error);
        g_option_context_free(context);
        return 2;
    }
    g_option_context_free(context);

    EditorSettings editor;
    editor.gameExe = gameExe ? gameExe : "";
    editor.toolsPath = tools ? tools : "";
    if (!editor.toolsPath.empty() && editor.toolsPath.back() != '/')
        editor.toolsPath += '/';
    editor.basePath = basePath ? basePath : "";
    if (map)
        editor.mapName = map;
    editor.refuseAppTable = refuseAppTable;
    setEditorSettings(&editor);

    std::string loadError;
    std::unique_ptr<PluginModule> plugin = PluginModule::load(pluginPath, loadError);
    if (!plugin) {
        std::fprintf(stderr, "radiant-host: %s\n", loadError.c_str());
        return 1;
    }
    if (!plugin->start())
        std::fprintf(stderr, "radiant-host: the plug-in gave no BSP front-end table\n");

    {
        CommandLoop loop(*plugin, editor);
        loop.run();
    }
    plugin.reset(); // unloads the plug-in before the editor's settings go
    return 0;
}
