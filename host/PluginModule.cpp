/*
 * Loads the plug-in library, looks up its exports and calls them in a fixed order. load() yields a
 * module once the four required entries are found, start() then hands over the window object and
 * exchanges the function tables, and dispatch() passes commands on. The library stays open as long
 * as the module lives.
 */
#include "PluginModule.h"

#include "Editor.h"

#include <dlfcn.h>

namespace tessark::host {

namespace {

template <typename Function>
bool resolve(void* library, const char* name, Function& function, std::string& error)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        error = std::string("the plug-in has no export ") + name;
    return function != nullptr;
}

} // namespace

std::unique_ptr<PluginModule> PluginModule::load(const std::string& path, std::string& error)
{
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = dlerror();
        error = reason ? reason : "cannot load " + path;
        return nullptr;
    }
    std::unique_ptr<PluginModule> module(new PluginModule);
    // Stored before the lookups, so that a missing export also closes the library, through the
    // destructor.
    module->m_library = library;
    if (!resolve(library, "QERPlug_Init", module->m_init, error)
        || !resolve(library, "QERPlug_GetFuncTable", module->m_getFuncTable, error)
        || !resolve(library, "QERPlug_Dispatch", module->m_dispatch, error)
        || !resolve(library, "QERPlug_RequestInterface", module->m_requestInterface, error))
        return nullptr;
    // Optional: without it the plug-in writes its message boxes to the console.
    module->m_setMessageBox
        = reinterpret_cast<PFN_TessarkPlugin_SetMessageBox>(dlsym(library, "TessarkPlugin_SetMessageBox"));
    return module;
}

PluginModule::~PluginModule()
{
    if (m_library)
        dlclose(m_library);
}

bool PluginModule::start()
{
    if (m_setMessageBox)
        m_setMessageBox(showMessageBox);
    // The plug-in gets pointers to this object's own members, so the module must stay at one
    // address while the plug-in may read them.
    m_windowInner[kQERMainWindowInnerSlot] = &m_windowHandle;
    m_windowObject[kQERMainWindowObjectSlot] = m_windowInner;
    m_init(nullptr, m_windowObject);
    if (auto* table = static_cast<QERFuncTable*>(m_getFuncTable()))
        fillFuncTable(*table);
    // Cleared first, as the size set next must survive until the request.
    m_bspTable = {};
    m_bspTable.m_nSize = sizeof(_QERPlugBSPFrontendTable);
    m_hasBspTable = m_requestInterface(&QERPlugBSPFrontendTable_GUID, &m_bspTable) != 0;
    return m_hasBspTable;
}

void PluginModule::dispatch(const char* command)
{
    float vMin[3] = {}, vMax[3] = {};
    m_dispatch(command, vMin, vMax, false);
}

} // namespace tessark::host
