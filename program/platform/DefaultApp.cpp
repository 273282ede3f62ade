// GIO first: its headers use the word "signals", which Qt's headers define as a macro.
#include <gio/gio.h>

#include "platform/DesktopLauncher.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <dlfcn.h>

#include <memory>

namespace tessark::platform {

namespace {

// GIO, loaded the first time a file is opened with the desktop's application: linked, it and the
// six libraries it needs would be loaded at every start of Vantrel.
struct Gio {
    decltype(&g_app_info_get_default_for_type) defaultForType;
    decltype(&g_app_info_get_display_name) displayName;
    decltype(&g_app_info_launch) launch;
    decltype(&g_content_type_get_description) description;
    decltype(&g_content_type_guess) guessType;
    decltype(&g_file_new_for_path) fileForPath;
    decltype(&g_object_unref) unref;
    decltype(&g_error_free) freeError;
    decltype(&g_free) free;
};

// Null when the library or one of its calls is not there.
const Gio* gio()
{
    static const std::unique_ptr<const Gio> loaded = []() -> std::unique_ptr<const Gio> {
        void* library = dlopen("libgio-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        const auto call = [library](auto& slot, const char* name) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(library, name));
            return slot != nullptr;
        };
        auto calls = std::make_unique<Gio>();
        if (!call(calls->defaultForType, "g_app_info_get_default_for_type")
            || !call(calls->displayName, "g_app_info_get_display_name")
            || !call(calls->launch, "g_app_info_launch")
            || !call(calls->description, "g_content_type_get_description")
            || !call(calls->guessType, "g_content_type_guess")
            || !call(calls->fileForPath, "g_file_new_for_path") || !call(calls->unref, "g_object_unref")
            || !call(calls->freeError, "g_error_free") || !call(calls->free, "g_free"))
            return nullptr;
        return calls;
    }();
    return loaded.get();
}

// What GIO hands over, given back when it goes.
template <typename T> auto owned(T* object, void (*release)(gpointer))
{
    return std::unique_ptr<T, void (*)(gpointer)>(object, release);
}

// The desktop's default application for `contentType` (mimeapps.list, then the desktop files'
// MIME types), started on `file`.
TextAppResult launchDefaultFor(const Gio& g, const char* contentType, const QString& file)
{
    const auto app = owned(g.defaultForType(contentType, FALSE), g.unref);
    if (!app) {
        const auto description = owned(g.description(contentType), g.free);
        return { TextAppResult::Status::NoApp,
            QStringLiteral("%1 (%2)").arg(
                QString::fromUtf8(description.get()), QString::fromUtf8(contentType)) };
    }
    const QString name = QString::fromUtf8(g.displayName(app.get()));

    const auto target = owned(g.fileForPath(QFile::encodeName(file).constData()), g.unref);
    GList files = { target.get(), nullptr, nullptr };
    GError* error = nullptr;
    if (!g.launch(app.get(), &files, nullptr, &error)) {
        const QString why = error ? QString::fromUtf8(error->message) : QString();
        if (error)
            g.freeError(error);
        return { TextAppResult::Status::Failed, QStringLiteral("%1: %2").arg(name, why) };
    }
    return { TextAppResult::Status::Opened, name };
}

TextAppResult noGio()
{
    return { TextAppResult::Status::NoApp, QStringLiteral("GIO (libgio-2.0.so.0) could not be loaded") };
}

// xdg-utils' choice. Without desktop-file-utils no mimeinfo.cache is made and GIO sees no
// application for a type, while xdg-mime also reads the applications' MimeType lines.
TextAppResult openThroughXdgOpen(const QString& contentType, const QString& file)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgMime.isEmpty() || xdgOpen.isEmpty() || contentType.isEmpty())
        return { TextAppResult::Status::NoApp, {} };
    QProcess query;
    query.start(xdgMime, { QStringLiteral("query"), QStringLiteral("default"), contentType });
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
    const Gio* g = gio();
    return g ? launchDefaultFor(*g, "text/plain", file) : noGio();
}

TextAppResult openWithDesktopApp(const QString& file)
{
    const Gio* g = gio();
    if (!g)
        return noGio();
    // By the name alone: the help file's type is known from its extension.
    const auto type = owned(g->guessType(QFile::encodeName(file).constData(), nullptr, 0, nullptr), g->free);
    const TextAppResult viaGio = launchDefaultFor(*g, type.get(), file);
    if (viaGio.status != TextAppResult::Status::NoApp)
        return viaGio;
    const TextAppResult xdg = openThroughXdgOpen(QString::fromUtf8(type.get()), file);
    return xdg.status == TextAppResult::Status::NoApp ? viaGio : xdg;
}

} // namespace tessark::platform
