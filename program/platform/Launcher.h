#pragma once

// Everything Vantrel asks of the desktop: running a script in a terminal, opening it in a text
// editor, opening a document or link, finding a window by title, running a tool and waiting.

#include "common/Result.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

namespace tessark::platform {

class Launcher {
public:
    virtual ~Launcher() = default;

    // Starts a terminal in `dir` running `vantrel-console <script>` and returns at once. With
    // OnFailure::Stop the console ends the script at the first line that fails.
    enum class OnFailure { GoOn, Stop };
    virtual Status openScript(const QString& dir, const QString& script, OnFailure onFailure) = 0;
    // The socket where Vantrel hears the builds it starts (BuildChannel), asked for at each later
    // openScript and given to its console; unset or empty: none.
    using BuildSocket = std::function<QString()>;
    virtual void reportBuildsTo(BuildSocket socket) { Q_UNUSED(socket); }
    // Opens `dir/script` in a text editor; never runs it.
    virtual Status editScript(const QString& dir, const QString& script) = 0;
    // Where a failure found after openScript or editScript returned goes, from the event loop:
    // a terminal that died before running its command. An empty function drops them.
    using LateFailure = std::function<void(const QString& message)>;
    virtual void reportLateFailuresTo(LateFailure report) = 0;
    // The program ends at once, without its destructors: the private folders of the terminals it
    // watches are removed now. The terminals run on.
    virtual void programEnds() { }
    // A help file, a web address or a mailto: link; the result is not examined.
    virtual void openUrl(const QUrl& url) = 0;
    // Opens a document with the desktop's application for its type. When there is none, the
    // message names the file and ends with `whatToInstall`.
    virtual Status openDocument(const QString& file, const QString& whatToInstall)
    {
        Q_UNUSED(whatToInstall);
        openUrl(QUrl::fromLocalFile(file));
        return {};
    }
    // Brings the first top-level window whose title begins with `prefix` to the front.
    virtual bool activateWindowByTitle(const QString& prefix) = 0;
    // Runs `program` with `arguments` (no shell), its standard output replacing `stdoutFile`,
    // and blocks until it ends. Nothing is reported when it cannot start.
    virtual void runAndWait(const QString& program, const QStringList& arguments, const QString& workingDir,
        const QString& stdoutFile)
        = 0;
};

// The desktop's launcher; `consoleProgram` is the vantrel-console to run scripts with.
std::unique_ptr<Launcher> makeDesktopLauncher(const QString& consoleProgram);

// vantrel-console beside the running program, else the one on PATH; empty when there is none.
QString findConsoleProgram();

} // namespace tessark::platform
