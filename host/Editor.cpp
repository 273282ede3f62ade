/*
 * Plays the editor's side of the plug-in interface: fillFuncTable hands out plain functions that
 * answer from one shared EditorSettings. setEditorSettings must come before the plug-in calls
 * those that read it, and the object must outlive such calls. Strings are returned as pointers
 * into the settings, valid until the setting changes.
 */
#include "Editor.h"

#include "Console.h"
#include "Listening.h"

#include <cstring>

namespace tessark::host {

namespace {

EditorSettings* g_settings = nullptr;

void print(const char* text)
{
    if (text)
        writeOut(text);
}

const char* keyValue(const char* key)
{
    if (key && std::strcmp(key, "basepath") == 0)
        return g_settings->basePath.c_str();
    return nullptr;
}

const char* gamePath()
{
    return g_settings->gameExe.c_str();
}

const char* toolsPath()
{
    return g_settings->toolsPath.c_str();
}

const char* mapName()
{
    return g_settings->mapName ? g_settings->mapName->c_str() : nullptr;
}

void startListeningEntry()
{
    startListening();
}

void stopListeningEntry()
{
    stopListening();
}

// Fills the table only for the known GUID and an exact m_nSize, which the caller sets beforehand;
// otherwise it returns 0 and leaves the table untouched.
int fillInterface(const QERGuid* guid, void* table)
{
    if (!guid || !table || std::memcmp(guid, &QERAppBSPFrontendTable_GUID, sizeof(QERGuid)) != 0)
        return 0;
    auto* appTable = static_cast<_QERAppBSPFrontendTable*>(table);
    if (g_settings->refuseAppTable || appTable->m_nSize != int32_t(sizeof(_QERAppBSPFrontendTable)))
        return 0;
    appTable->m_pfnMapName = mapName;
    appTable->m_pfnStartListen = startListeningEntry;
    appTable->m_pfnStopListen = stopListeningEntry;
    return 1;
}

} // namespace

void setEditorSettings(EditorSettings* settings)
{
    g_settings = settings;
}

void fillFuncTable(QERFuncTable& table)
{
    table.m_pfnPrint = print;
    table.m_pfnKeyValue = keyValue;
    table.m_pfnFillInterface = fillInterface;
    table.m_pfnGamePath = gamePath;
    table.m_pfnToolsPath = toolsPath;
}

// Prints the message as one console entry and answers OK at once, so no dialog holds up a driven
// run.
int showMessageBox(QERNativeWindow, const char* text, const char* caption, uint32_t)
{
    std::string line = "[messagebox] ";
    line += caption ? caption : "";
    line += ": ";
    line += text ? text : "";
    line += "\n";
    writeOut(line);
    return kQERIdOk;
}

} // namespace tessark::host
