#include "Plugin.h"

#include "AutomationClient.h"
#include "Bus.h"
#include "TalkBack.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#define TESSARK_EXPORT __attribute__((visibility("default")))

namespace tessark::plugin {

PluginState g_plugin;
bool g_TessarkInitOK;
int g_DDELinkStatus;

namespace {

constexpr char kAboutText[] = "Vantrel v2.0 plugin for GTKRadiant";
constexpr std::size_t kLogBuffer = 32768;

const char* ListBspCommands()
{
    return "Tessark;Open Tessark;Build Map";
}

void dropConnection(bool unloading)
{
    closeLinkWindow(unloading);
    if (!g_plugin.connection)
        return;
    g_dbus_connection_flush_sync(g_plugin.connection, nullptr, nullptr);
    g_dbus_connection_close_sync(g_plugin.connection, nullptr, nullptr);
    g_clear_object(&g_plugin.connection);
}

// A plug-in that the host dlclose()s with live subscriptions or connections crashes the host
// later, so unloading takes everything off the bus.
__attribute__((destructor)) void UnloadPlugin()
{
    g_plugin.unloading = true;
    releaseObject();
    dropConnection(true);
}

} // namespace

void PluginLog(const char* format, ...)
{
    if (!g_plugin.tableHandedOut || !g_plugin.funcTable.m_pfnPrint)
        return;
    char buffer[kLogBuffer];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    g_plugin.funcTable.m_pfnPrint(buffer);
}

GDBusConnection* ensureConnection(GError** error)
{
    if (g_plugin.connection && g_dbus_connection_is_closed(g_plugin.connection)) {
        // The bus dropped us: whatever was reached through it is gone.
        g_clear_pointer(&g_plugin.object.owner, g_free);
        g_clear_pointer(&g_plugin.object.path, g_free);
        dropConnection(false);
    }
    if (!g_plugin.connection)
        g_plugin.connection = openSessionBus(error);
    return g_plugin.connection;
}

} // namespace tessark::plugin

using namespace tessark::plugin;

extern "C" {

TESSARK_EXPORT const char* QERPlug_Init(void*, void* mainWindowObject)
{
    g_plugin.mainWindow = QERReadMainWindow(mainWindowObject);
    std::memset(&g_plugin.funcTable, 0, sizeof g_plugin.funcTable);
    g_plugin.funcTable.m_fVersion = kQERFuncTableVersion;
    g_plugin.funcTable.m_nSize = sizeof(QERFuncTable);
    return kAboutText;
}

TESSARK_EXPORT const char* QERPlug_GetName()
{
    return "Tessark plugin";
}

TESSARK_EXPORT const char* QERPlug_GetCommandList()
{
    return "About...";
}

TESSARK_EXPORT void QERPlug_Dispatch(const char* command, float*, float*, bool)
{
    if (!command)
        return;
    if (std::strcmp(command, "About...") == 0)
        showMessageBox(g_plugin.mainWindow, kAboutText, "About ...", kQERMbOk);
    else if (std::strcmp(command, "Test...") == 0)
        testTalkBack();
}

TESSARK_EXPORT void* QERPlug_GetFuncTable()
{
    g_plugin.tableHandedOut = true;
    return &g_plugin.funcTable;
}

TESSARK_EXPORT int QERPlug_RequestInterface(const QERGuid* guid, void* table)
{
    if (!guid || !table || std::memcmp(guid, &QERPlugBSPFrontendTable_GUID, sizeof(QERGuid)) != 0)
        return 0;
    auto* plugTable = static_cast<_QERPlugBSPFrontendTable*>(table);
    if (plugTable->m_nSize != int32_t(sizeof(_QERPlugBSPFrontendTable))) {
        PluginLog("WARNING: wrong m_nSize in Radiant-requested _QERPlugBSPFrontendTable interface\n");
        return 0;
    }
    plugTable->m_pfnListBspCommands = ListBspCommands;
    plugTable->m_pfnRunBspCommand = RunBspCommand;
    plugTable->m_pfnOnEndListen = OnEndListen;
    return 1;
}

TESSARK_EXPORT void TessarkPlugin_SetMessageBox(PFN_TessarkMessageBox messageBox)
{
    g_plugin.messageBox = messageBox;
}

} // extern "C"
