/*
 * Holds the state shared by the plug-in's parts, writes to the editor's console and manages the
 * bus connection's life. ensureConnection opens the connection on demand, and shutdownPlugin
 * undoes everything in a fixed order, also when the library is unloaded.
 */
#include "Plugin.h"

#include "AutomationClient.h"
#include "Bus.h"
#include "TalkBackClient.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace tessark::plugin {

// Static storage starts out zeroed, so null pointers and false flags mean that nothing is held
// yet.
PluginState g_plugin;
bool g_TessarkInitOK;
int g_DDELinkStatus;

const char kAboutText[] = "Vantrel v2.0 plugin for GTKRadiant";

namespace {

constexpr std::size_t kLogBuffer = 32768;

void dropConnection(bool unloading)
{
    closeTalkBackLink(unloading);
    if (!g_plugin.connection)
        return;
    // Pushes out messages still queued, such as the Release that releaseObject sends without
    // waiting.
    g_dbus_connection_flush_sync(g_plugin.connection, nullptr, nullptr);
    g_dbus_connection_close_sync(g_plugin.connection, nullptr, nullptr);
    g_clear_object(&g_plugin.connection);
}

// A plug-in that the host dlclose()s with live subscriptions or connections crashes the host
// later, so unloading takes everything off the bus.
__attribute__((destructor)) void UnloadPlugin()
{
    shutdownPlugin();
}

} // namespace

void shutdownPlugin()
{
    // The order matters. The flag comes first to keep onPostedReply quiet, Release needs the
    // connection still open, and the connection closes last.
    g_plugin.unloading = true;
    releaseObject();
    dropPostedCalls();
    dropConnection(true);
}

void PluginLog(const char* format, ...)
{
    if (!g_plugin.tableHandedOut || !g_plugin.funcTable.m_pfnPrint)
        return;
    char buffer[kLogBuffer];
    va_list arguments;
    va_start(arguments, format);
    // A longer text is cut to 32767 characters plus the terminator.
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    g_plugin.funcTable.m_pfnPrint(buffer);
}

void prepareFuncTable()
{
    std::memset(&g_plugin.funcTable, 0, sizeof g_plugin.funcTable);
    g_plugin.funcTable.m_fVersion = kQERFuncTableVersion;
    g_plugin.funcTable.m_nSize = sizeof(QERFuncTable);
}

void dispatchPluginCommand(const char* command)
{
    if (!command)
        return;
    if (std::strcmp(command, "About...") == 0)
        showMessageBox(g_plugin.mainWindow, kAboutText, "About ...", kQERMbOk);
    else if (std::strcmp(command, "Test...") == 0)
        testTalkBack();
}

GDBusConnection* ensureConnection(GError** error)
{
    if (g_plugin.connection && g_dbus_connection_is_closed(g_plugin.connection)) {
        // The bus dropped us: whatever was reached through it is gone.
        g_clear_pointer(&g_plugin.object.owner, g_free);
        g_clear_pointer(&g_plugin.object.path, g_free);
        dropConnection(false);
    }
    // If opening fails, the connection stays null and the next call tries again.
    if (!g_plugin.connection)
        g_plugin.connection = openSessionBus(error);
    return g_plugin.connection;
}

} // namespace tessark::plugin
