/*
 * Shows a message by the first means that works: the host's callback, then GTK if the process has
 * it running, then a console line. GTK is reached only through symbols looked up at run time, so a
 * process without it still loads the plug-in.
 */
#include "Plugin.h"

#include <dlfcn.h>

namespace tessark::plugin {

namespace {

// GTK is used only when the host process already has it loaded and running; the plug-in never
// links it.
using GdkDisplayGetDefault = void* (*)();
using GtkMessageDialogNew
    = void* (*)(void* parent, int flags, int type, int buttons, const char* format, ...);
using GtkWindowSetTitle = void (*)(void* window, const char* title);
using GtkDialogRun = int (*)(void* dialog);
using GtkWidgetDestroy = void (*)(void* widget);

template <typename Function> Function lookUp(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

bool showGtkMessageBox(const char* text, const char* caption, uint32_t style)
{
    auto displayDefault = lookUp<GdkDisplayGetDefault>("gdk_display_get_default");
    auto dialogNew = lookUp<GtkMessageDialogNew>("gtk_message_dialog_new");
    auto setTitle = lookUp<GtkWindowSetTitle>("gtk_window_set_title");
    auto run = lookUp<GtkDialogRun>("gtk_dialog_run");
    auto destroy = lookUp<GtkWidgetDestroy>("gtk_widget_destroy");
    // The display call comes last, once its pointer is known to be set; a null display means GTK
    // is loaded but not initialised.
    if (!displayDefault || !dialogNew || !setTitle || !run || !destroy || !displayDefault())
        return false;
    constexpr int kDialogModal = 1, kMessageError = 3, kMessageOther = 4, kButtonsOk = 1;
    int type = (style & kQERMbIconError) ? kMessageError : kMessageOther;
    // The text goes in as an argument, so a percent sign in it is not read as a format.
    void* dialog = dialogNew(nullptr, kDialogModal, type, kButtonsOk, "%s", text);
    if (!dialog)
        return false;
    setTitle(dialog, caption);
    // Blocks in a nested main loop, so other main-loop callbacks can run while the box is open.
    run(dialog);
    destroy(dialog);
    return true;
}

} // namespace

int showMessageBox(QERNativeWindow owner, const char* text, const char* caption, uint32_t style)
{
    if (g_plugin.messageBox)
        return g_plugin.messageBox(owner, text, caption, style);
    if (!showGtkMessageBox(text, caption, style))
        PluginLog("%s: %s\n", caption, text);
    // Also the answer when the box was closed otherwise or the text only went to the console.
    return kQERIdOk;
}

} // namespace tessark::plugin
