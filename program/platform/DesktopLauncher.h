#pragma once

#include "platform/Launcher.h"
#include "platform/Terminal.h"
#include "platform/TerminalWatch.h"

#include <functional>
#include <memory>

namespace tessark::platform {

struct TextAppResult {
    enum class Status { Opened, NoApp, Failed };
    Status status = Status::NoApp;
    QString detail; // the application's name, why it could not start, or the type that has none
};

// What the desktop launcher needs from the system; tests give fakes.
struct DesktopSystem {
    std::function<QString(const char* name)> variable;
    ExecutableFinder findExecutable;
    // Starts a terminal that outlives Vantrel; `report` may be called later, from the event loop.
    std::function<Status(const Command&, const QString& workingDir, TerminalRuns runs, EarlyEndReport report)>
        startTerminal;
    std::function<TextAppResult(const QString& file)> openWithTextApp;
    std::function<TextAppResult(const QString& file)> openWithDefaultApp;

    static DesktopSystem real();
};

class DesktopLauncher : public Launcher {
public:
    DesktopLauncher(QString consoleProgram, DesktopSystem system);

    Status openScript(const QString& dir, const QString& script, OnFailure onFailure) override;
    void reportBuildsTo(BuildSocket socket) override { m_reportTo = std::move(socket); }
    Status editScript(const QString& dir, const QString& script) override;
    void reportLateFailuresTo(LateFailure report) override;
    void programEnds() override;
    void openUrl(const QUrl& url) override;
    Status openDocument(const QString& file, const QString& whatToInstall) override;
    bool activateWindowByTitle(const QString& prefix) override;
    void runAndWait(const QString& program, const QStringList& arguments, const QString& workingDir,
        const QString& stdoutFile) override;

private:
    Status startInTerminal(
        const QStringList& commandLine, const QString& dir, const QString& what, TerminalRuns runs);
    void tellLater(const QString& message);

    QString m_console;
    BuildSocket m_reportTo;
    DesktopSystem m_system;
    // Shared with the terminals' watchers, which may outlive the launcher.
    std::shared_ptr<LateFailure> m_lateFailure = std::make_shared<LateFailure>();
    QStringList m_refusedTold; // values of $TERMINAL the user was told of
};

// The desktop's application for text/plain (GIO's default, from mimeapps.list and the desktop
// files' MIME types), started on `file`.
TextAppResult openWithDefaultTextApp(const QString& file);
// The same for the type that `file`'s name gives; when GIO knows no application for it, the one
// xdg-mime names, through xdg-open.
TextAppResult openWithDesktopApp(const QString& file);

} // namespace tessark::platform
