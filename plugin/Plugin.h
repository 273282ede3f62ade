#pragma once

#include "HostInterface.h"

#include <gio/gio.h>

namespace tessark::plugin {

// Vantrel's object as the plug-in holds it: the process that created it and its path.
struct ObjectReference {
    gchar* owner;
    gchar* path;
};

// The plug-in's end of the talk-back conversation: the partner's unique name, the subscription
// to its Data signal and the advise calls still under way.
struct TalkBackLink {
    gchar* partner;
    guint dataSubscription;
    guint generation; // changes with the partner, so that a late advise answer is recognised
    int pendingAdvise;
    GCancellable* cancel;
    GMainContext* context;
};

// The calls sent without waiting for their answer, which then comes through the editor's main
// loop: the NetRadiant-custom face sends so whatever it needs no answer to.
struct PostedCalls {
    bool enabled;
    int pending;
    GCancellable* cancel;
    GMainContext* context;
};

// One copy per loaded library; plain data, trivially destroyed, so that unloading runs nothing
// but UnloadPlugin.
struct PluginState {
    QERNativeWindow mainWindow;
    QERFuncTable funcTable;
    bool tableHandedOut;
    _QERAppBSPFrontendTable appTable;
    bool appTableObtained;
    PFN_TessarkMessageBox messageBox;
    GDBusConnection* connection; // shared by the automation object and the talk-back link
    ObjectReference object;
    TalkBackLink link;
    PostedCalls posted;
    bool unloading;
};

extern PluginState g_plugin;

// What QERPlug_Init returns and "About..." shows, in every face of the plug-in.
extern const char kAboutText[];
extern bool g_TessarkInitOK;
extern int g_DDELinkStatus;

// printf-style line into the editor's console; silent until the function table was handed out.
// Outside text goes in as an argument, never as the format.
void PluginLog(const char* format, ...) G_GNUC_PRINTF(1, 2);

int showMessageBox(QERNativeWindow owner, const char* text, const char* caption, uint32_t style);

// The function table as the plug-in hands it to the editor: all zero, version 1.7, m_nSize.
void prepareFuncTable();
// The plug-in's own commands: "About..." and "Test..."; any other text does nothing.
void dispatchPluginCommand(const char* command);

// Releases Vantrel's object and takes the plug-in off the bus, for good: at unload, or when the
// editor ends the plug-in before that.
void shutdownPlugin();

// The connection, opened on first use and again after the bus dropped it.
GDBusConnection* ensureConnection(GError** error);

} // namespace tessark::plugin
