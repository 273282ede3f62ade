// GIO first: its headers use the word "signals", which Qt's headers define as a macro.
#include <gio/gio.h>

#include "DesktopLauncher.h"

#include <QFile>

namespace tessark::platform {

TextAppResult openWithDefaultTextApp(const QString& file)
{
    g_autoptr(GAppInfo) app = g_app_info_get_default_for_type("text/plain", FALSE);
    if (!app)
        return { TextAppResult::Status::NoApp, {} };
    const QString name = QString::fromUtf8(g_app_info_get_display_name(app));

    g_autoptr(GFile) target = g_file_new_for_path(QFile::encodeName(file).constData());
    GList files = { target, nullptr, nullptr };
    g_autoptr(GError) error = nullptr;
    if (!g_app_info_launch(app, &files, nullptr, &error))
        return { TextAppResult::Status::Failed,
            QStringLiteral("%1: %2").arg(name, QString::fromUtf8(error->message)) };
    return { TextAppResult::Status::Opened, name };
}

} // namespace tessark::platform
