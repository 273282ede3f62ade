/*
 * Starts scripts, editors and documents on the desktop and words what goes wrong for the user.
 * Scripts, and editors found through the environment or sensible-editor, pass through
 * startInTerminal, which picks a terminal and has its start watched; the desktop's own
 * applications are opened through DesktopSystem without one. A failure known at once comes back as
 * a Status, while one found after the return goes to the handler in m_lateFailure. URLs, window
 * activation and runAndWait do not go through DesktopSystem.
 */
#include "platform/DesktopLauncher.h"

#include "platform/ProcessRun.h"
#include "platform/WindowActivation.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tessark::platform {

namespace {

// Builds the text from two halves, what happened and what was printed last. An end of kind Ended
// always has its status quoted; for the other kind an empty status means that the terminal still
// runs.
QString earlyEndMessage(const QString& terminal, const QString& what, const EarlyEnd& end)
{
    QString printed = QStringLiteral("It printed nothing.");
    if (!end.lastLines.isEmpty())
        printed = QStringLiteral("It printed last:\n    ") + end.lastLines.join(QStringLiteral("\n    "));
    QString happened;
    if (end.kind == EarlyEnd::Kind::Ended) {
        happened = QStringLiteral("ended with %1 before it began to run %2.").arg(end.status, what);
    } else {
        // Milliseconds to seconds without trailing zeros: 2500 gives "2.5" and 3000 gives "3".
        const QString seconds = QString::number(double(end.waited.count()) / 1000.0);
        happened = QStringLiteral("had not begun to run %1 %2 seconds after it was started; %3.")
                       .arg(what, seconds,
                           end.status.isEmpty() ? QStringLiteral("it still runs")
                                                : QStringLiteral("it ended with %1").arg(end.status));
    }
    // One arg() call fills all three places in a single pass, so a "%1" or "%2" in the terminal's
    // own output stays as printed; chained calls would replace it.
    return QStringLiteral("The terminal \"%1\" %2 %3\n\n"
                          "Choose another terminal: set TERMINAL in the environment Vantrel starts in "
                          "(for example TERMINAL=xterm), or choose the system's with "
                          "\"sudo update-alternatives --config x-terminal-emulator\".")
        .arg(terminal, happened, printed);
}

} // namespace

DesktopSystem DesktopSystem::real()
{
    // The entries are matched to the fields of DesktopSystem by position. The last two have the
    // same signature, so swapping them would still compile and open scripts with the wrong
    // application.
    return {
        [](const char* name) { return qEnvironmentVariable(name); },
        [](const QString& name) { return QStandardPaths::findExecutable(name); },
        [](const Command& command, const QString& dir, TerminalRuns runs, EarlyEndReport report) {
            return startWatchedTerminal(command, dir, runs, std::move(report));
        },
        openWithDefaultTextApp,
        openWithDesktopApp,
    };
}

DesktopLauncher::DesktopLauncher(QString consoleProgram, DesktopSystem system)
    : m_console(std::move(consoleProgram))
    , m_system(std::move(system))
{
}

// Success means only that the terminal was started. Whether it came to run the command is learnt
// later, through the callback given to startTerminal.
Status DesktopLauncher::startInTerminal(
    const QStringList& commandLine, const QString& dir, const QString& what, TerminalRuns runs)
{
    const TerminalChoice choice
        = terminalCommand(commandLine, dir, m_system.variable("TERMINAL"), m_system.findExecutable);
    if (!choice.command) {
        return Failed { QStringLiteral("No terminal emulator was found to run %1. Looked for: %2.")
                            .arg(what, choice.lookedFor.join(QLatin1String(", "))) };
    }
    const QString terminal = choice.command->program;
    // The callback copies what it needs and must use no member: naming one would capture `this`,
    // which may be gone when a watcher reports.
    const std::weak_ptr<LateFailure> lateFailure = m_lateFailure;
    const Status started = m_system.startTerminal(*choice.command, dir, runs, [=](const EarlyEnd& end) {
        // A copy: the report may show a message box, during which the handler may change.
        const std::shared_ptr<LateFailure> handler = lateFailure.lock();
        // The handler is empty when the launcher is gone or none was set; the message is then
        // dropped.
        if (const LateFailure report = handler ? *handler : LateFailure {})
            report(earlyEndMessage(terminal, what, end));
    });
    if (!started.ok())
        return Failed {
            QStringLiteral("The terminal \"%1\" could not be started: %2.").arg(terminal, started.message())
        };
    // Said once per value: the user set it and may not know that another terminal runs the builds.
    if (choice.refused && !m_refusedTold.contains(*choice.refused)) {
        // Reached only after a terminal has started, so when the start fails the refused value
        // stays untold until a later start succeeds.
        m_refusedTold << *choice.refused;
        tellLater(QStringLiteral("TERMINAL is set to \"%1\", which names no program that can be run, so "
                                 "the terminal \"%2\" was used to run %3.")
                      .arg(*choice.refused, terminal, what));
    }
    return {};
}

// Queued on the application object because the launcher is no QObject. The caller gets its Status
// back before the message appears.
void DesktopLauncher::tellLater(const QString& message)
{
    // As a late failure is told: from the event loop, in its box.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [lateFailure = std::weak_ptr<LateFailure>(m_lateFailure), message] {
            const std::shared_ptr<LateFailure> handler = lateFailure.lock();
            if (const LateFailure report = handler ? *handler : LateFailure {})
                report(message);
        },
        Qt::QueuedConnection);
}

// Replaces the function inside the shared object, not the pointer, so terminals already being
// watched report to the new handler too.
void DesktopLauncher::reportLateFailuresTo(LateFailure report)
{
    *m_lateFailure = std::move(report);
}

void DesktopLauncher::programEnds()
{
    // Named without any terminal, as the launcher keeps no list of those it started.
    endTerminalWatches();
}

// Checks the script and the console program first, so that these failures are told at once and not
// from a terminal that closes. The command then grows in order, for example: vantrel-console
// --stop-on-error --report-to SOCKET build.bat.
Status DesktopLauncher::openScript(const QString& dir, const QString& script, OnFailure onFailure)
{
    const QString path = QDir(dir).filePath(script);
    if (!QFileInfo(path).isFile())
        return Failed {
            QStringLiteral("The script \"%1\" does not exist.").arg(QDir::toNativeSeparators(path))
        };
    if (m_console.isEmpty()) {
        return Failed { QStringLiteral("vantrel-console was found neither beside Vantrel nor on PATH, "
                                       "so \"%1\" cannot be run.")
                            .arg(script) };
    }
    // The script goes by its name: the console shows the game folder as its prompt and the tools
    // write "junk.txt" there, as on Windows.
    QStringList console { m_console };
    if (onFailure == OnFailure::Stop)
        console << QStringLiteral("--stop-on-error");
    // An argument rather than a variable: terminals that run their commands from a server of
    // their own do not pass Vantrel's environment on.
    if (const QString socket = m_reportTo ? m_reportTo() : QString(); !socket.isEmpty())
        console << QStringLiteral("--report-to") << socket;
    // The script's name goes last, after the options. It is relative, so it depends on the
    // terminal being started in `dir`.
    return startInTerminal(
        console << script, dir, QStringLiteral("\"%1\"").arg(script), TerminalRuns::Console);
}

// Tries VISUAL and EDITOR, then the desktop's text application, then sensible-editor. The first
// one found decides: if it fails to start, its failure is returned and the next is not tried.
Status DesktopLauncher::editScript(const QString& dir, const QString& script)
{
    // Never through xdg-open or a MIME lookup of the script itself: ".bat" may be associated
    // with a program that runs it.
    const QString path = QFileInfo(QDir(dir).filePath(script)).absoluteFilePath();
    if (!QFileInfo(path).isFile())
        return Failed { QStringLiteral("The script \"%1\" does not exist.").arg(path) };

    // The path is absolute because the editor runs in `dir`: with `dir` "games", a relative
    // "games/a.bat" would be looked for as "games/games/a.bat".
    const QStringList editor
        = editorFromEnvironment(m_system.variable("VISUAL"), m_system.variable("EDITOR"), path);
    if (!editor.isEmpty())
        return startInTerminal(
            editor, dir, QStringLiteral("the editor \"%1\"").arg(editor.first()), TerminalRuns::Other);

    const TextAppResult app = m_system.openWithTextApp(path);
    if (app.status == TextAppResult::Status::Opened)
        return {};
    // Only NoApp goes on to the next choice.
    if (app.status == TextAppResult::Status::Failed)
        return Failed { QStringLiteral("The text editor could not open \"%1\": %2").arg(path, app.detail) };

    // Debian's own choice of editor (~/.selected_editor, the "editor" alternative, nano, vi).
    if (!m_system.findExecutable(QStringLiteral("sensible-editor")).isEmpty())
        return startInTerminal({ QStringLiteral("sensible-editor"), path }, dir,
            QStringLiteral("sensible-editor"), TerminalRuns::Other);

    return Failed { QStringLiteral("No text editor was found to open \"%1\". Set VISUAL or EDITOR, or choose "
                                   "a default application for plain text files (text/plain).")
                        .arg(path) };
}

void DesktopLauncher::openUrl(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}

Status DesktopLauncher::openDocument(const QString& file, const QString& whatToInstall)
{
    // Through the desktop's own choice of application, which also tells when there is none:
    // handing the file to xdg-open blindly would fail unseen.
    const TextAppResult app = m_system.openWithDefaultApp(file);
    // `detail` changes its meaning with the status: for NoApp it fills the place of the file's
    // type, for Failed it is the reason. Failed leaves the switch for the return below it.
    switch (app.status) {
    case TextAppResult::Status::Opened:
        return {};
    case TextAppResult::Status::NoApp:
        return Failed { QStringLiteral("No program was found to open \"%1\" (a file of type %2). %3")
                            .arg(QDir::toNativeSeparators(file), app.detail, whatToInstall) };
    case TextAppResult::Status::Failed:
        break;
    }
    return Failed {
        QStringLiteral("\"%1\" could not be opened: %2").arg(QDir::toNativeSeparators(file), app.detail)
    };
}

bool DesktopLauncher::activateWindowByTitle(const QString& prefix)
{
    return activateX11WindowByTitle(prefix);
}

void DesktopLauncher::runAndWait(const QString& program, const QStringList& arguments,
    const QString& workingDir, const QString& stdoutFile)
{
    runProcessAndWait(program, arguments, workingDir, stdoutFile);
}

std::unique_ptr<Launcher> makeDesktopLauncher(const QString& consoleProgram)
{
    return std::make_unique<DesktopLauncher>(consoleProgram, DesktopSystem::real());
}

// The copy beside the program wins over one on PATH, which keeps the two from the same
// installation together. One that may not be executed is passed over.
QString findConsoleProgram()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/vantrel-console");
    if (QFileInfo(beside).isExecutable())
        return beside;
    // Empty when there is none; openScript turns that into its message when a script is to be run.
    return QStandardPaths::findExecutable(QStringLiteral("vantrel-console"));
}

} // namespace tessark::platform
