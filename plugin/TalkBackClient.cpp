#include "TalkBackClient.h"

#include "Bus.h"
#include "Plugin.h"

#include <cstring>
#include <string_view>

namespace tessark::plugin {

namespace {

namespace dde = busnames::dde;

constexpr char kApplication[] = "Tessark";
constexpr char kTopic[] = "DDEForm";
constexpr char kItem[] = "TalkBack";
constexpr guint32 kFormatText = 1;
constexpr guint16 kAckPositive = 0x8000;
constexpr guint16 kDataResponse = 0x1000;

void callEditor(PFN_QERAppListen entry)
{
    if (g_plugin.appTableObtained && entry)
        entry();
}

void onData(
    GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters, gpointer)
{
    PluginLog("got WM_DDE_DATA\n");
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(suqay)")))
        return;

    guint32 format = 0;
    guint16 flags = 0;
    GVariant* value = nullptr;
    g_variant_get(parameters, "(&suq@ay)", nullptr, &format, &flags, &value);
    gsize size = 0;
    auto bytes = static_cast<const char*>(g_variant_get_fixed_array(value, &size, 1));
    // The value is zero-terminated: the text is what comes before the terminator.
    std::string_view text = size ? std::string_view(bytes, strnlen(bytes, size)) : std::string_view();

    if (flags & kDataResponse) {
        PluginLog("Error: unexpected WM_DDE_DATA received from a WM_DDE_REQUEST\n");
    } else if (format == kFormatText) {
        if (text == "TriggerListen")
            callEditor(g_plugin.appTable.m_pfnStartListen);
        else if (text == "TriggerSleep")
            callEditor(g_plugin.appTable.m_pfnStopListen);
        else if (text == "BuildDropped")
            PluginLog("Tessark: Build Map not run: Vantrel's settings dialog was closed without OK\n");
    } else {
        PluginLog("ERROR: unknown format!\n");
        PluginLog("cfFormat == %d, CF_ENHMETAFILE = %d CF_OEMTEXT = %d CF_SYLK = %d CF_TEXT = %d "
                  "CF_UNICODETEXT = %d\n",
            int(format), 14, 7, 4, 1, 13);
    }
    g_variant_unref(value);
}

void forgetPartner()
{
    TalkBackLink& link = g_plugin.link;
    if (link.dataSubscription && g_plugin.connection)
        g_dbus_connection_signal_unsubscribe(g_plugin.connection, link.dataSubscription);
    link.dataSubscription = 0;
    g_clear_pointer(&link.partner, g_free);
    ++link.generation;
}

// Data signals count only from the partner, at the talk-back path and interface. No destroy
// notify: nothing of this library may be left queued once the subscription is dropped.
void takePartner(const char* server)
{
    forgetPartner();
    TalkBackLink& link = g_plugin.link;
    link.partner = g_strdup(server);
    link.dataSubscription = g_dbus_connection_signal_subscribe(g_plugin.connection, link.partner,
        dde::kInterface, dde::kData, dde::kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE, onData, nullptr, nullptr);
}

void postAdvise();

void onAcknowledge(const char* server, guint16 status)
{
    switch (g_DDELinkStatus) {
    case kLinkInitiating:
        PluginLog("Done, Received WM_DDE_ACK!\n");
        takePartner(server);
        g_DDELinkStatus = kLinkAdvising;
        postAdvise();
        break;
    case kLinkAdvising:
        PluginLog("Received SettingNotify WM_DDE_ACK\n");
        if (status & kAckPositive) {
            g_DDELinkStatus = LinkOK;
            PluginLog("g_DDELinkStatus = LinkOK\n");
        } else {
            PluginLog("ERROR: Did not acknowledge\n");
            g_DDELinkStatus = kLinkNone;
        }
        break;
    default:
        PluginLog("Received unknown WM_DDE_ACK\n");
        break;
    }
}

void onAdviseReply(GObject* source, GAsyncResult* result, gpointer generation)
{
    TalkBackLink& link = g_plugin.link;
    --link.pendingAdvise;
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    VariantPtr ownedReply(reply);
    ErrorPtr ownedError(error);
    if (g_plugin.unloading || GPOINTER_TO_UINT(generation) != link.generation)
        return;
    // A failed advise counts as a negative acknowledgement, so that the next command tries again.
    guint16 status = 0;
    if (reply)
        g_variant_get(reply, "(q)", &status);
    onAcknowledge(link.partner, status);
}

// The advise is posted: its answer comes through the editor's main loop.
void postAdvise()
{
    TalkBackLink& link = g_plugin.link;
    if (!link.cancel)
        link.cancel = g_cancellable_new();
    if (!link.context)
        link.context = g_main_context_ref_thread_default();
    ++link.pendingAdvise;
    g_dbus_connection_call(g_plugin.connection, link.partner, dde::kPath, dde::kInterface, dde::kAdvise,
        g_variant_new("(su)", kItem, kFormatText), G_VARIANT_TYPE("(q)"), G_DBUS_CALL_FLAGS_NO_AUTO_START,
        kNoTimeout, link.cancel, onAdviseReply, GUINT_TO_POINTER(link.generation));
}

bool partnerLeftBus()
{
    CallResult result = callSync(g_plugin.connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
        "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", g_plugin.link.partner), "(b)", -1,
        false);
    if (!result.ok())
        return false;
    gboolean hasOwner = TRUE;
    g_variant_get(result.body.get(), "(b)", &hasOwner);
    return !hasOwner;
}

} // namespace

bool openTalkBackLink()
{
    if (!g_plugin.connection || g_dbus_connection_is_closed(g_plugin.connection))
        return false;
    // A new talk-back link starts no conversation of its own while the old partner is alive; once
    // that Vantrel has left the bus the link is dead, so the command starts a new one.
    if (g_DDELinkStatus >= kLinkAdvising && g_plugin.link.partner && partnerLeftBus()) {
        forgetPartner();
        g_DDELinkStatus = kLinkNone;
    }
    return true;
}

void startLink()
{
    PluginLog("Initiating DDE link...");
    g_DDELinkStatus = kLinkInitiating;
    // Never starts Vantrel. Waits while Vantrel shows its link-open box; the acknowledgement is
    // handled before anything else, as during the broadcast it stands for.
    CallResult result = callSync(g_plugin.connection, busnames::kService, dde::kPath, dde::kInterface,
        dde::kInitiate, g_variant_new("(ss)", kApplication, kTopic), "(b)", kNoTimeout, false);
    if (!result.ok() || result.sender.empty())
        return; // as an unanswered broadcast: stays initiating
    gboolean acknowledged = FALSE;
    g_variant_get(result.body.get(), "(b)", &acknowledged);
    if (acknowledged)
        onAcknowledge(result.sender.c_str(), 0);
}

void closeTalkBackLink(bool unloading)
{
    TalkBackLink& link = g_plugin.link;
    forgetPartner();
    if (g_DDELinkStatus >= kLinkAdvising)
        g_DDELinkStatus = kLinkNone; // the partner is gone with the connection
    if (link.cancel) {
        g_cancellable_cancel(link.cancel);
        g_clear_object(&link.cancel);
    }
    if (unloading) {
        while (link.pendingAdvise > 0)
            g_main_context_iteration(link.context, TRUE);
    }
    if (link.context && link.pendingAdvise == 0)
        g_clear_pointer(&link.context, g_main_context_unref);
}

} // namespace tessark::plugin
