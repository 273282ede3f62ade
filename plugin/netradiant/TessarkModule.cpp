// TessarkPlugin-netradiant.so: the plug-in core as a "plugin" module of NetRadiant-custom,
// named "Tessark". Links no Qt: the editor's own Qt is reached only through its tables.

#include "EditorFace.h"
#include "Plugin.h"
#include "ProfileMenu.h"

#include "iplugin.h"
#include "ireference.h"
#include "iscenegraph.h"
#include "modulesystem/singletonmodule.h"
#include "qerplugin.h"
#include "typesystem.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

using tessark::netradiant::EditorFace;

std::unique_ptr<EditorFace> g_face;

const char* init(void*, void* mainWindow)
{
    if (g_face)
        g_face->setMainWindow(static_cast<QWidget*>(mainWindow));
    return tessark::plugin::kAboutText;
}

const char* getName()
{
    return "Tessark";
}

// The editor lists a module's commands in reverse order; "-" is a separator. It asks once, at its
// start: a profile made later shows after its next start.
const char* getCommandList()
{
    static const std::string list = [] {
        std::ifstream store(tessark::netradiant::storeFile(), std::ios::binary);
        const std::string text { std::istreambuf_iterator<char>(store), std::istreambuf_iterator<char>() };
        return tessark::netradiant::commandList(tessark::netradiant::profileNames(text));
    }();
    return list.c_str();
}

const char* getCommandTitleList()
{
    return "";
}

void dispatch(const char* command, float*, float*, bool)
{
    if (g_face)
        g_face->dispatch(command);
}

class TessarkDependencies : public GlobalRadiantModuleRef,
                            public GlobalSceneGraphModuleRef,
                            public GlobalReferenceModuleRef { };

// The type system: the map's node answers for its file (saved or not) only to a module whose
// node types are initialised.
class TessarkPluginModule : public TypeSystemRef {
public:
    typedef _QERPluginTable Type;
    STRING_CONSTANT(Name, "Tessark");

    TessarkPluginModule()
    {
        g_face = std::make_unique<EditorFace>();
        m_table.m_pfnQERPlug_Init = init;
        m_table.m_pfnQERPlug_GetName = getName;
        m_table.m_pfnQERPlug_GetCommandList = getCommandList;
        m_table.m_pfnQERPlug_GetCommandTitleList = getCommandTitleList;
        m_table.m_pfnQERPlug_Dispatch = dispatch;
    }
    ~TessarkPluginModule() { g_face.reset(); }

    _QERPluginTable* getTable() { return &m_table; }

private:
    _QERPluginTable m_table;
};

SingletonModule<TessarkPluginModule, TessarkDependencies> g_module;

} // namespace

extern "C" __attribute__((visibility("default"))) void Radiant_RegisterModules(ModuleServer& server)
{
    initialiseModule(server);
    g_module.selfRegister();
}
