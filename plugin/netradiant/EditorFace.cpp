#include "EditorFace.h"

#include "AutomationClient.h"
#include "EditorMenu.h"
#include "FileOpenWatch.h"
#include "HostInterface.h"
#include "ModuleText.h"
#include "Plugin.h"
#include "ProfileMenu.h"

#include "ireference.h"
#include "mapfile.h"
#include "qerplugin.h"

#include <cstring>
#include <string>

namespace tessark::netradiant {

namespace {

using plugin::g_plugin;

// The table entries are plain functions; they find the face here.
EditorFace* g_face = nullptr;

// Texts handed to the core stay valid until the next call of the same entry, as the core
// converts them at once.
std::string g_answer[3];

void print(const char* text)
{
    if (text)
        writeConsole(levelOfLogText(text), text);
}

const char* keyValue(const char* key)
{
    _QERFuncTable_1& radiant = GlobalRadiant();
    if (key && std::strcmp(key, "basepath") == 0)
        g_answer[0] = basePath(radiant.getEnginePath(), radiant.getGameDescriptionKeyValue("basegame"));
    else
        g_answer[0] = key ? radiant.getGameDescriptionKeyValue(key) : "";
    return g_answer[0].c_str();
}

const char* gamePath()
{
    g_answer[1] = gameExecutable(GlobalRadiant().getEnginePath());
    return g_answer[1].c_str();
}

const char* toolsPath()
{
    g_answer[2] = GlobalRadiant().getAppPath();
    return g_answer[2].c_str();
}

const char* mapName()
{
    return GlobalRadiant().getMapName();
}

void startListen()
{
    if (g_face)
        g_face->listener().start();
}

void stopListen()
{
    if (g_face)
        g_face->listener().stop();
}

int fillInterface(const QERGuid* guid, void* table)
{
    if (!guid || !table || std::memcmp(guid, &QERAppBSPFrontendTable_GUID, sizeof(QERGuid)) != 0)
        return 0;
    auto* app = static_cast<_QERAppBSPFrontendTable*>(table);
    if (app->m_nSize != int32_t(sizeof(_QERAppBSPFrontendTable)))
        return 0;
    app->m_pfnMapName = mapName;
    app->m_pfnStartListen = startListen;
    app->m_pfnStopListen = stopListen;
    return 1;
}

int messageBox(QERNativeWindow, const char* text, const char* caption, uint32_t style)
{
    const EMessageBoxType type = (style & kQERMbIconError) ? EMessageBoxType::Error : EMessageBoxType::Info;
    return GlobalRadiant().m_pfnMessageBox(g_face ? g_face->mainWindow() : nullptr, text, caption, type, 0);
}

enum class Save { AlreadySaved, SavedNow, Failed };

// The editor's own save of its map, as its File > Save writes it, when the file does not hold
// the map as the editor has it.
Save saveMap(const char* name)
{
    ReferenceCache& references = GlobalReferenceCache();
    Resource* resource = references.capture(name);
    scene::Node* root = resource ? resource->getNode() : nullptr;
    MapFile* map = root ? Node_getMapFile(*root) : nullptr;
    const Save save = !map || map->saved() ? Save::AlreadySaved
        : resource->save()                 ? Save::SavedNow
                                           : Save::Failed;
    references.release(name);
    return save;
}

} // namespace

EditorFace::EditorFace()
    : m_listener(
        host::ListenOptions {}, [](int status) { plugin::OnEndListen(status); }, m_console)
{
    g_face = this;
    plugin::prepareFuncTable();
    QERFuncTable& table = g_plugin.funcTable;
    table.m_pfnPrint = print;
    table.m_pfnKeyValue = keyValue;
    table.m_pfnFillInterface = fillInterface;
    table.m_pfnGamePath = gamePath;
    table.m_pfnToolsPath = toolsPath;
    g_plugin.tableHandedOut = true;
    g_plugin.messageBox = messageBox;
    // The editor's loop must go on while Vantrel answers, e.g. while its EndListen box is open.
    g_plugin.posted.enabled = true;
}

EditorFace::~EditorFace()
{
    m_listener.stop();
    plugin::shutdownPlugin();
    g_plugin.posted.enabled = false;
    g_plugin.messageBox = nullptr;
    g_plugin.tableHandedOut = false;
    g_face = nullptr;
}

void EditorFace::dispatch(const char* command)
{
    if (!command)
        return;
    if (std::strcmp(command, "Build Map") == 0)
        buildMap();
    else if (const std::optional<std::string> profile = profileOfCommand(command))
        buildMap(profile->c_str());
    else if (std::strcmp(command, "Open Tessark") == 0)
        plugin::RunBspCommand(command);
    else
        plugin::dispatchPluginCommand(command);
}

// As the editor's own build: the map is saved first, since the compiler reads the file.
void EditorFace::buildMap(const char* profile)
{
    const char* name = GlobalRadiant().getMapName();
    const std::optional<std::string> file = savedMapFile(name);
    if (!file) {
        writeConsole(ConsoleLevel::Warning, unsavedMapRefusal(name));
        return;
    }
    const Save save = saveMap(name);
    if (save == Save::Failed) {
        writeConsole(ConsoleLevel::Error, unsavedMapFailure(*file));
        return;
    }
    writeConsole(ConsoleLevel::Normal, buildMapNote(*file, save == Save::SavedNow));
    if (profile)
        plugin::RunBspCommandWithProfile("Build Map", profile);
    else
        plugin::RunBspCommand("Build Map");
}

std::string EditorFace::openMap()
{
    return GlobalRadiant().getMapName();
}

// The editor's command toggles the display: when an older leak is shown, its first run hides
// that and reads nothing, so it runs once more to read the new pointfile.
bool EditorFace::showPointfile(const std::string& pointfile)
{
    for (int run = 0; run < 2; ++run) {
        const FileOpenWatch watch(pointfile);
        if (!runMenuCommand(m_mainWindow, u"&Pointfile"))
            return false;
        // Without a watch there is no telling: the one run stands.
        if (watch.opened().value_or(true))
            return true;
    }
    return false;
}

} // namespace tessark::netradiant
