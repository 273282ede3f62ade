#pragma once

#include "Launcher.h"
#include "Terminal.h"

#include <functional>

namespace tessark::platform {

struct TextAppResult {
    enum class Status { Opened, NoApp, Failed };
    Status status = Status::NoApp;
    QString detail; // the application's name, or why it could not start
};

// What the desktop launcher needs from the system; tests give fakes.
struct DesktopSystem {
    std::function<QString(const char* name)> variable;
    ExecutableFinder findExecutable;
    std::function<bool(const Command&, const QString& workingDir)> startDetached;
    std::function<TextAppResult(const QString& file)> openWithTextApp;

    static DesktopSystem real();
};

class DesktopLauncher : public Launcher {
public:
    DesktopLauncher(QString consoleProgram, DesktopSystem system);

    Outcome openScript(const QString& dir, const QString& script) override;
    Outcome editScript(const QString& dir, const QString& script) override;
    void openUrl(const QUrl& url) override;
    bool activateWindowByTitle(const QString& prefix) override;
    void runAndWait(const QString& program, const QStringList& arguments, const QString& workingDir,
        const QString& stdoutFile) override;

private:
    Outcome startInTerminal(const QStringList& commandLine, const QString& dir, const QString& what);

    QString m_console;
    DesktopSystem m_system;
};

// The desktop's application for text/plain (GIO's default, from mimeapps.list and the desktop
// files' MIME types), started on `file`.
TextAppResult openWithDefaultTextApp(const QString& file);

} // namespace tessark::platform
