#include "AutomationClient.h"

#include "Bus.h"
#include "Plugin.h"
#include "TalkBack.h"
#include "TextConvert.h"

namespace tessark::plugin {

namespace {

// Ping asks whether the object is alive: a Vantrel that hangs must read as one to reload.
constexpr int kPingTimeoutMs = 5000;

CallResult callObject(const char* method, GVariant* parameters, const char* replyType, int timeoutMs)
{
    return callSync(g_plugin.connection, g_plugin.object.owner, g_plugin.object.path, kObjectInterface,
        method, parameters, replyType, timeoutMs, false);
}

void logComException(const GError* error)
{
    PluginLog("COM exception raised: %s\n", describeError(error).c_str());
}

// Creating goes to the well-known name, which starts Vantrel when it is not running; the object
// is then called at the unique name of the process that made it, so that a Vantrel started
// later never receives calls meant for the old one.
bool createObject(ErrorPtr& error)
{
    GError* connectError = nullptr;
    GDBusConnection* connection = ensureConnection(&connectError);
    if (!connection) {
        error.reset(connectError);
        return false;
    }
    CallResult result = callSync(connection, kBusName, kFactoryPath, kFactoryInterface, "CreateInstance",
        nullptr, "(o)", kNoTimeout, true);
    if (!result.ok()) {
        error = std::move(result.error);
        return false;
    }
    const char* path = nullptr;
    g_variant_get(result.body.get(), "(&o)", &path);
    g_plugin.object.owner = g_strdup(result.sender.empty() ? kBusName : result.sender.c_str());
    g_plugin.object.path = g_strdup(path);
    return true;
}

const char* editorCall(PFN_QERGamePath entry)
{
    return entry ? entry() : nullptr;
}

} // namespace

void releaseObject()
{
    AutomationObject& object = g_plugin.object;
    if (!object.path)
        return;
    // Fire and forget: a Vantrel that has gone or hangs must not hold the editor up here.
    if (g_plugin.connection && !g_dbus_connection_is_closed(g_plugin.connection)) {
        GDBusMessage* message
            = g_dbus_message_new_method_call(object.owner, object.path, kObjectInterface, "Release");
        g_dbus_message_set_flags(message,
            GDBusMessageFlags(G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED | G_DBUS_MESSAGE_FLAGS_NO_AUTO_START));
        g_dbus_connection_send_message(
            g_plugin.connection, message, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
        g_object_unref(message);
    }
    g_clear_pointer(&object.owner, g_free);
    g_clear_pointer(&object.path, g_free);
}

void SendEditorSettings()
{
    const QERFuncTable& editor = g_plugin.funcTable;
    std::string gamePath = editorToUtf8(editorCall(editor.m_pfnGamePath));
    std::string basePath = editorToUtf8(editor.m_pfnKeyValue ? editor.m_pfnKeyValue("basepath") : nullptr);
    std::string toolsPath = editorToUtf8(editorCall(editor.m_pfnToolsPath));
    CallResult result = callObject("RadiantSettings",
        g_variant_new("(sss)", gamePath.c_str(), basePath.c_str(), toolsPath.c_str()), "()", kNoTimeout);
    if (!result.ok())
        PluginLog("TessarkPlugin ERROR: COM exception in RadiantSettings\n");
}

void RunBspCommand(const char* command)
{
    if (!g_plugin.appTableObtained) {
        g_plugin.appTable = {};
        g_plugin.appTable.m_nSize = sizeof(_QERAppBSPFrontendTable);
        PFN_QERFillInterface fill = g_plugin.funcTable.m_pfnFillInterface;
        if (!fill || !fill(&QERAppBSPFrontendTable_GUID, &g_plugin.appTable)) {
            PluginLog("WARNING: interface request failed for _QERAppBSPFrontendTable in TessarkPlugin\n");
            return;
        }
        g_plugin.appTableObtained = true;
    }

    if (g_TessarkInitOK) {
        if (!callObject("Ping", nullptr, "()", kPingTimeoutMs).ok()) {
            PluginLog("Tessark needs reloading\n");
            g_TessarkInitOK = false;
        }
    }

    if (!g_TessarkInitOK) {
        releaseObject();
        ErrorPtr error;
        if (!createObject(error)) {
            logComException(error.get());
            PluginLog("TessarkPlugin ERROR: Tessark instanciation failed\n");
            return;
        }
        if (!createLinkWindow()) {
            showMessageBox(0, "Error creating DDE link window!", "TessarkPlugin", kQERMbOk | kQERMbIconError);
            return;
        }
        g_TessarkInitOK = true;
    }

    SendEditorSettings();

    std::string message = editorToUtf8(command);
    PFN_QERAppMapName mapNameEntry = g_plugin.appTable.m_pfnMapName;
    std::string mapName = editorToUtf8(mapNameEntry ? mapNameEntry() : nullptr);
    PluginLog("Calling DispatchBSPCommand...");
    CallResult result = callObject(
        "DispatchBSPCommand", g_variant_new("(ss)", message.c_str(), mapName.c_str()), "()", kNoTimeout);
    if (!result.ok()) {
        logComException(result.error.get());
        PluginLog("TessarkPlugin ERROR: DispatchBSPCommand failed with a COM exception\n");
        g_TessarkInitOK = false;
        return;
    }
    PluginLog("Done\n");

    if (g_TessarkInitOK && g_DDELinkStatus == kLinkNone)
        startLink();
}

void OnEndListen(int32_t status)
{
    if (!g_TessarkInitOK)
        return;
    auto low16 = gint16(guint16(guint32(status) & 0xFFFFu));
    CallResult result = callObject("EndListen", g_variant_new("(n)", low16), "(n)", kNoTimeout);
    if (!result.ok()) {
        logComException(result.error.get());
        PluginLog("TessarkPlugin ERROR: EndListen failed with a COM exception\n");
    }
}

void testTalkBack()
{
    if (!g_plugin.object.path) {
        PluginLog("WARNING: Test... ignored, no Tessark object\n");
        return;
    }
    CallResult result = callObject("DoDDE", nullptr, "()", kNoTimeout);
    if (!result.ok()) {
        logComException(result.error.get());
        PluginLog("TessarkPlugin ERROR: DoDDE failed with a COM exception\n");
    }
}

} // namespace tessark::plugin
