/*
 * Carries the editor's commands to Vantrel's automation object and keeps the reference to that
 * object. A command runs through runBsp, which gets the editor's BSP table, checks a held object
 * with Ping, creates a new one with its talk-back link if needed, sends the settings and then the
 * command. Calls either block in callSync or, with posted.enabled, leave through postObjectCall
 * and end in onPostedReply on the main loop. Both ways share g_plugin.object and g_TessarkInitOK;
 * clearing that flag makes the next command start with a new object.
 */
#include "AutomationClient.h"

#include "Bus.h"
#include "Plugin.h"
#include "TalkBackClient.h"
#include "TextConvert.h"

namespace tessark::plugin {

namespace {

namespace classfactory = busnames::classfactory;
namespace ctessark = busnames::ctessark;

// Ping asks whether the object is alive: a Vantrel that hangs must read as one to reload.
constexpr int kPingTimeoutMs = 5000;

// With auto-start off, a process that has gone yields an error instead of a fresh Vantrel that
// knows nothing of this path. When no object is held, owner and path are null and callSync turns
// that into an error too.
CallResult callObject(const char* method, GVariant* parameters, const char* replyType, int timeoutMs)
{
    return callSync(g_plugin.connection, g_plugin.object.owner, g_plugin.object.path, ctessark::kInterface,
        method, parameters, replyType, timeoutMs, false);
}

// A call sent without waiting: which call, to which object, and whether its success opens the
// talk-back link as the command's answer does.
struct PostedCall {
    // Kept as a pointer, not copied, so the text must outlive the call.
    const char* method;
    // A copy of its own, since g_plugin.object.path may be freed or replaced before the answer
    // comes.
    gchar* path;
    bool opensLink;
};

// Ends one posted call, whether answered, failed or cancelled, and frees its record.
void onPostedReply(GObject* source, GAsyncResult* result, gpointer data)
{
    auto* call = static_cast<PostedCall*>(data);
    PostedCalls& posted = g_plugin.posted;
    // Counted down on failure too, because dropPostedCalls loops until this reaches zero.
    --posted.pending;
    GError* error = nullptr;
    VariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error));
    ErrorPtr ownedError(error);
    // The object may have been released or replaced meanwhile. A late answer for another path must
    // neither clear the flag nor start a link for the present object.
    const bool sameObject = g_strcmp0(call->path, g_plugin.object.path) == 0;
    if (!g_plugin.unloading && error) {
        PluginLog("TessarkPlugin ERROR: %s failed with a COM exception: %s\n", call->method,
            describeError(error).c_str());
        if (call->opensLink && sameObject)
            g_TessarkInitOK = false;
    } else if (!g_plugin.unloading && call->opensLink && sameObject && g_TessarkInitOK
        && g_DDELinkStatus == kLinkNone) {
        // Does for a posted command what the end of runBsp does for one that waited.
        startLink();
    }
    g_free(call->path);
    delete call;
}

// Takes over floating parameters, which must not be null here. A failure to send is only logged;
// later failures arrive in onPostedReply.
void postObjectCall(const char* method, GVariant* parameters, const char* replyType, bool opensLink)
{
    if (!g_plugin.connection || !g_plugin.object.path) {
        // No call will consume the floating variant on this path, so it is sunk and dropped here.
        g_variant_unref(g_variant_ref_sink(parameters));
        PluginLog("TessarkPlugin ERROR: %s failed with a COM exception: No connection to %s\n", method,
            busnames::kService);
        return;
    }
    PostedCalls& posted = g_plugin.posted;
    // One cancellable serves all posted calls, so a single cancel reaches each one still under
    // way.
    if (!posted.cancel)
        posted.cancel = g_cancellable_new();
    // GDBus delivers the answer in the context that is the thread's default at the time of the
    // call; dropPostedCalls has to run that same one.
    if (!posted.context)
        posted.context = g_main_context_ref_thread_default();
    ++posted.pending;
    g_dbus_connection_call(g_plugin.connection, g_plugin.object.owner, g_plugin.object.path,
        ctessark::kInterface, method, parameters, G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NO_AUTO_START,
        kNoTimeout, posted.cancel, onPostedReply,
        new PostedCall { method, g_strdup(g_plugin.object.path), opensLink });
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
    // Auto-start is on here, unlike in callObject, as this call may launch Vantrel.
    CallResult result = callSync(connection, busnames::kService, classfactory::kPath,
        classfactory::kInterface, classfactory::kCreateInstance, nullptr, "(o)", kNoTimeout, true);
    if (!result.ok()) {
        error = std::move(result.error);
        return false;
    }
    const char* path = nullptr;
    g_variant_get(result.body.get(), "(&o)", &path);
    // The path is borrowed from the reply body, so both names are copied before result goes. The
    // old pointers are overwritten without being freed: releaseObject must have run first, as it
    // does in runBsp.
    g_plugin.object.owner = g_strdup(result.sender.empty() ? busnames::kService : result.sender.c_str());
    g_plugin.object.path = g_strdup(path);
    return true;
}

const char* editorCall(PFN_QERGamePath entry)
{
    return entry ? entry() : nullptr;
}

} // namespace

// Forgets the object even if the message can't be sent. A second call finds a null path and does
// nothing.
void releaseObject()
{
    ObjectReference& object = g_plugin.object;
    if (!object.path)
        return;
    // Fire and forget: a Vantrel that has gone or hangs must not hold the editor up here.
    if (g_plugin.connection && !g_dbus_connection_is_closed(g_plugin.connection)) {
        GDBusMessage* message = g_dbus_message_new_method_call(
            object.owner, object.path, ctessark::kInterface, ctessark::kRelease);
        // Without the auto-start flag, releasing an object of a Vantrel that has quit could launch
        // a new one.
        g_dbus_message_set_flags(message,
            GDBusMessageFlags(G_DBUS_MESSAGE_FLAGS_NO_REPLY_EXPECTED | G_DBUS_MESSAGE_FLAGS_NO_AUTO_START));
        g_dbus_connection_send_message(
            g_plugin.connection, message, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr, nullptr);
        g_object_unref(message);
    }
    g_clear_pointer(&object.owner, g_free);
    g_clear_pointer(&object.path, g_free);
}

// Cancels what is under way, then runs the loop until each onPostedReply has freed its record.
// Other sources of that context may be dispatched meanwhile.
void dropPostedCalls()
{
    PostedCalls& posted = g_plugin.posted;
    if (posted.cancel) {
        g_cancellable_cancel(posted.cancel);
        // A cancelled cancellable stays cancelled, so a call posted later needs a new one.
        g_clear_object(&posted.cancel);
    }
    // A cancelled call answers at once, through the loop it was sent from.
    while (posted.pending > 0)
        g_main_context_iteration(posted.context, TRUE);
    if (posted.context)
        g_clear_pointer(&posted.context, g_main_context_unref);
}

// Waits for the answer even when commands are posted. A failure is only logged, and runBsp still
// sends its command.
void SendEditorSettings()
{
    const QERFuncTable& editor = g_plugin.funcTable;
    std::string gamePath = editorToUtf8(editorCall(editor.m_pfnGamePath));
    std::string basePath = editorToUtf8(editor.m_pfnKeyValue ? editor.m_pfnKeyValue("basepath") : nullptr);
    std::string toolsPath = editorToUtf8(editorCall(editor.m_pfnToolsPath));
    CallResult result = callObject(ctessark::kRadiantSettings,
        g_variant_new("(sss)", gamePath.c_str(), basePath.c_str(), toolsPath.c_str()), "()", kNoTimeout);
    if (!result.ok())
        PluginLog("TessarkPlugin ERROR: COM exception in RadiantSettings\n");
}

namespace {

// The classic command, or with a profile its newer form.
void runBsp(const char* command, const char* profile)
{
    // Asked for once and then kept; after a refusal the flag stays false and the next command asks
    // again.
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
        // A failed Ping doesn't end the command: the cleared flag leads straight into the block
        // below, which makes a new object.
        if (!callObject(ctessark::kPing, nullptr, "()", kPingTimeoutMs).ok()) {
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
        // On failure the flag is still false, so the next command releases this object and starts
        // over.
        if (!openTalkBackLink()) {
            showMessageBox(0, "Error creating DDE link window!", "TessarkPlugin", kQERMbOk | kQERMbIconError);
            return;
        }
        g_TessarkInitOK = true;
    }

    // Repeated before each command, so paths changed in the editor since the last one arrive
    // first.
    SendEditorSettings();

    std::string message = editorToUtf8(command);
    PFN_QERAppMapName mapNameEntry = g_plugin.appTable.m_pfnMapName;
    std::string mapName = editorToUtf8(mapNameEntry ? mapNameEntry() : nullptr);
    const char* method = profile ? ctessark::kDispatchBSPCommandWithProfile : ctessark::kDispatchBSPCommand;
    // A bus text is UTF-8; a name put into the store by hand may be something else.
    if (profile && !g_utf8_validate(profile, -1, nullptr)) {
        PluginLog("TessarkPlugin ERROR: the profile's name is not UTF-8 text\n");
        return;
    }
    // Makes a floating variant, which whichever send path is taken below consumes.
    const auto arguments = [&] {
        return profile ? g_variant_new("(sss)", message.c_str(), mapName.c_str(), profile)
                       : g_variant_new("(ss)", message.c_str(), mapName.c_str());
    };
    PluginLog("Calling %s...", method);
    // Here "Done" only means sent; the outcome is handled in onPostedReply.
    if (g_plugin.posted.enabled) {
        postObjectCall(method, arguments(), "()", true);
        PluginLog("Done\n");
        return;
    }
    CallResult result = callObject(method, arguments(), "()", kNoTimeout);
    if (!result.ok()) {
        logComException(result.error.get());
        PluginLog("TessarkPlugin ERROR: %s failed with a COM exception\n", method);
        g_TessarkInitOK = false;
        return;
    }
    PluginLog("Done\n");

    if (g_TessarkInitOK && g_DDELinkStatus == kLinkNone)
        startLink();
}

} // namespace

void RunBspCommand(const char* command)
{
    runBsp(command, nullptr);
}

// A null profile falls back to the classic command.
void RunBspCommandWithProfile(const char* command, const char* profile)
{
    runBsp(command, profile);
}

void OnEndListen(int32_t status)
{
    if (!g_TessarkInitOK)
        return;
    // The bus type "n" is a signed 16-bit integer, so the upper half is dropped and the rest
    // reinterpreted: 0x00010002 gives 2, 0x0000FFFF gives -1.
    auto low16 = gint16(guint16(guint32(status) & 0xFFFFu));
    if (g_plugin.posted.enabled) {
        // With opensLink false, the answer neither starts the link nor clears g_TessarkInitOK.
        postObjectCall(ctessark::kEndListen, g_variant_new("(n)", low16), "(n)", false);
        return;
    }
    CallResult result = callObject(ctessark::kEndListen, g_variant_new("(n)", low16), "(n)", kNoTimeout);
    if (!result.ok()) {
        logComException(result.error.get());
        PluginLog("TessarkPlugin ERROR: EndListen failed with a COM exception\n");
    }
}

void testTalkBack()
{
    // Tests the held object, not g_TessarkInitOK, so the command still reaches an object whose
    // last call failed.
    if (!g_plugin.object.path) {
        PluginLog("WARNING: Test... ignored, no Tessark object\n");
        return;
    }
    CallResult result = callObject(ctessark::kDoDDE, nullptr, "()", kNoTimeout);
    if (!result.ok()) {
        logComException(result.error.get());
        PluginLog("TessarkPlugin ERROR: DoDDE failed with a COM exception\n");
    }
}

} // namespace tessark::plugin
