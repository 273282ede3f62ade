// GIO first: its headers use the word "signals", which Qt's headers define as a macro.
#include <gio/gio.h>

#include "DesktopLauncher.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace tessark::platform {

namespace {

// The desktop's default application for `contentType` (mimeapps.list, then the desktop files'
// MIME types), started on `file`.
TextAppResult launchDefaultFor(const char* contentType, const QString& file)
{
    g_autoptr(GAppInfo) app = g_app_info_get_default_for_type(contentType, FALSE);
    if (!app) {
        g_autofree gchar* description = g_content_type_get_description(contentType);
        return { TextAppResult::Status::NoApp,
            QStringLiteral("%1 (%2)").arg(QString::fromUtf8(description), QString::fromUtf8(contentType)) };
    }
    const QString name = QString::fromUtf8(g_app_info_get_display_name(app));

    g_autoptr(GFile) target = g_file_new_for_path(QFile::encodeName(file).constData());
    GList files = { target, nullptr, nullptr };
    g_autoptr(GError) error = nullptr;
    if (!g_app_info_launch(app, &files, nullptr, &error))
        return { TextAppResult::Status::Failed,
            QStringLiteral("%1: %2").arg(name, QString::fromUtf8(error->message)) };
    return { TextAppResult::Status::Opened, name };
}

// xdg-utils' choice. Without desktop-file-utils no mimeinfo.cache is made and GIO sees no
// application for a type, while xdg-mime also reads the applications' MimeType lines.
TextAppResult openThroughXdgOpen(const char* contentType, const QString& file)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgMime.isEmpty() || xdgOpen.isEmpty())
        return { TextAppResult::Status::NoApp, {} };
    QProcess query;
    query.start(
        xdgMime, { QStringLiteral("query"), QStringLiteral("default"), QString::fromUtf8(contentType) });
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished();
        return { TextAppResult::Status::NoApp, {} };
    }
    const QString app = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
    if (query.exitCode() != 0 || app.isEmpty())
        return { TextAppResult::Status::NoApp, {} };
    if (!QProcess::startDetached(xdgOpen, { file }))
        return { TextAppResult::Status::Failed, QStringLiteral("xdg-open could not be started") };
    return { TextAppResult::Status::Opened, app };
}

} // namespace

TextAppResult openWithDefaultTextApp(const QString& file)
{
    return launchDefaultFor("text/plain", file);
}

TextAppResult openWithDesktopApp(const QString& file)
{
    // By the name alone: the help file's type is known from its extension.
    g_autofree gchar* type = g_content_type_guess(QFile::encodeName(file).constData(), nullptr, 0, nullptr);
    const TextAppResult gio = launchDefaultFor(type, file);
    if (gio.status != TextAppResult::Status::NoApp)
        return gio;
    const TextAppResult xdg = openThroughXdgOpen(type, file);
    return xdg.status == TextAppResult::Status::NoApp ? gio : xdg;
}

} // namespace tessark::platform
