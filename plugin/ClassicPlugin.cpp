// TessarkPlugin.so: the classic editor's face of the plug-in core, its six exports and the
// BSP front-end table.

#include "AutomationClient.h"
#include "Plugin.h"

#include <cstring>

#define TESSARK_EXPORT __attribute__((visibility("default")))

namespace {

const char* ListBspCommands()
{
    return "Tessark;Open Tessark;Build Map";
}

} // namespace

using namespace tessark::plugin;

extern "C" {

TESSARK_EXPORT const char* QERPlug_Init(void*, void* mainWindowObject)
{
    // The handle becomes the owner passed with later message boxes; a null object gives 0.
    g_plugin.mainWindow = QERReadMainWindow(mainWindowObject);
    // Zeroes the whole table, so slots the editor filled before another init stay null until it
    // fills them again.
    prepareFuncTable();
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
    dispatchPluginCommand(command);
}

TESSARK_EXPORT void* QERPlug_GetFuncTable()
{
    // Opens PluginLog, which still tests the print slot because the editor fills the table only
    // after getting this pointer.
    g_plugin.tableHandedOut = true;
    return &g_plugin.funcTable;
}

TESSARK_EXPORT int QERPlug_RequestInterface(const QERGuid* guid, void* table)
{
    if (!guid || !table || std::memcmp(guid, &QERPlugBSPFrontendTable_GUID, sizeof(QERGuid)) != 0)
        return 0;
    auto* plugTable = static_cast<_QERPlugBSPFrontendTable*>(table);
    // The caller sets m_nSize beforehand; a different size means another layout, where the three
    // writes below could land wrong. It is 16 bytes with 4-byte pointers and 32 with 8-byte ones.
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
    // Null brings back the GTK or console route in showMessageBox.
    g_plugin.messageBox = messageBox;
}

} // extern "C"
