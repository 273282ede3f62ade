#pragma once

#include "HostInterface.h"

#include <memory>
#include <string>

namespace tessark::host {

// The loaded plug-in, started as the editor starts it: QERPlug_Init with the main window
// object, QERPlug_GetFuncTable (filled at once), QERPlug_RequestInterface for the BSP table.
class PluginModule {
public:
    // Null with `error` set when the library or one of its exports is missing.
    static std::unique_ptr<PluginModule> load(const std::string& path, std::string& error);
    ~PluginModule();

    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    // False when the plug-in refused the BSP front-end table.
    bool start();

    void dispatch(const char* command);
    // Null until start() obtained the table.
    const _QERPlugBSPFrontendTable* bspTable() const { return m_hasBspTable ? &m_bspTable : nullptr; }

private:
    PluginModule() = default;

    void* m_library = nullptr;
    PFN_QERPlug_Init m_init = nullptr;
    PFN_QERPlug_GetFuncTable m_getFuncTable = nullptr;
    PFN_QERPlug_Dispatch m_dispatch = nullptr;
    PFN_QERPlug_RequestInterface m_requestInterface = nullptr;
    PFN_TessarkPlugin_SetMessageBox m_setMessageBox = nullptr;

    // The main window object the plug-in reads its window from: slot 10, then slot 2, then the
    // handle. No X connection here, so the handle is 0.
    QERNativeWindow m_windowHandle = 0;
    void* m_windowInner[kQERMainWindowInnerSlot + 1] = {};
    void* m_windowObject[kQERMainWindowObjectSlot + 1] = {};

    _QERPlugBSPFrontendTable m_bspTable = {};
    bool m_hasBspTable = false;
};

} // namespace tessark::host
