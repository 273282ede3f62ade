/*
 * Starts scripts, editors and documents on the desktop and turns what goes wrong into a message
 * for the user. Scripts run in vantrel-console inside a terminal, and editors named by the
 * environment get a terminal too, while documents go to the desktop's own application.
 * startInTerminal() is the shared path for terminals: a failed start comes back as its Status, but
 * a terminal that ends early is reported later, through the handler given to
 * reportLateFailuresTo(). Environment lookups, program searches and terminal starts go through
 * DesktopSystem, so they can be replaced as a set.
 */
#include "DesktopLauncher.h"

#include "ProcessRun.h"
#include "WindowActivation.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tessark::platform {

namespace {

QString earlyEndMessage(const QString& terminal, const QString& what, const EarlyEnd& end)
{
    QString printed = QStringLiteral("It printed nothing.");
    // Each line is indented by four spaces, the first by the text before it and the others by the
    // separator.
    if (!end.lastLines.isEmpty())
        printed = QStringLiteral("It printed last:\n    ") + end.lastLines.join(QStringLiteral("\n    "));
    // All four texts go into one arg() call, which replaces the markers in a single pass. Chained
    // calls would also replace a "%1" that the terminal happened to print.
    return QStringLiteral("The terminal \"%1\" ended with %2 right after it was started to run %3. %4\n\n"
                          "Choose another terminal: set TERMINAL in the environment Vantrel starts in "
                          "(for example TERMINAL=xterm), or choose the system's with "
                          "\"sudo update-alternatives --config x-terminal-emulator\".")
        .arg(terminal, end.status, what, printed);
}

} // namespace

// The entries are matched by position. The last two take and return the same types, so exchanging
// them would go unnoticed and send scripts to the application for their own type.
DesktopSystem DesktopSystem::real()
{
    return {
        [](const char* name) { return qEnvironmentVariable(name); },
        [](const QString& name) { return QStandardPaths::findExecutable(name); },
        startWatchedTerminal,
        openWithDefaultTextApp,
        openWithDesktopApp,
    };
}

DesktopLauncher::DesktopLauncher(QString consoleProgram, DesktopSystem system)
    : m_console(std::move(consoleProgram))
    , m_system(std::move(system))
{
}

Status DesktopLauncher::startInTerminal(
    const QStringList& commandLine, const QString& dir, const QString& what)
{
    // TERMINAL is read anew for each start. The result holds either a command or, for the message
    // below, the names that were tried.
    const TerminalChoice choice
        = terminalCommand(commandLine, dir, m_system.variable("TERMINAL"), m_system.findExecutable);
    if (!choice.command) {
        return Failed { QStringLiteral("No terminal emulator was found to run %1. Looked for: %2.")
                            .arg(what, choice.lookedFor.join(QLatin1String(", "))) };
    }
    const QString terminal = choice.command->program;
    // Weak, and the callback captures no launcher: it may run after the launcher is gone, when
    // lock() gives nothing and the report is dropped.
    const std::weak_ptr<LateFailure> lateFailure = m_lateFailure;
    const Status started = m_system.startTerminal(*choice.command, dir, [=](const EarlyEnd& end) {
        // A copy: the report may show a message box, during which the handler may change.
        const std::shared_ptr<LateFailure> handler = lateFailure.lock();
        // An empty handler counts as none, so an early end before reportLateFailuresTo() was
        // called goes unreported.
        if (const LateFailure report = handler ? *handler : LateFailure {})
            report(earlyEndMessage(terminal, what, end));
    });
    // Covers only a terminal that did not start; success here does not yet mean that the command
    // ran.
    if (!started.ok())
        return Failed {
            QStringLiteral("The terminal \"%1\" could not be started: %2.").arg(terminal, started.message())
        };
    return {};
}

void DesktopLauncher::reportLateFailuresTo(LateFailure report)
{
    *m_lateFailure = std::move(report);
}

Status DesktopLauncher::openScript(const QString& dir, const QString& script, OnFailure onFailure)
{
    const QString path = QDir(dir).filePath(script);
    // Checked here because the terminal would start all the same and the missing script would show
    // only inside it.
    if (!QFileInfo(path).isFile())
        return Failed {
            QStringLiteral("The script \"%1\" does not exist.").arg(QDir::toNativeSeparators(path))
        };
    // The constructor accepts an empty console path, as findConsoleProgram() may return one; it
    // becomes an error only when a script is to run.
    if (m_console.isEmpty()) {
        return Failed { QStringLiteral("vantrel-console was found neither beside Vantrel nor on PATH, "
                                       "so \"%1\" cannot be run.")
                            .arg(script) };
    }
    // The script goes by its name: the console shows the game folder as its prompt and the tools
    // write "junk.txt" there, as on Windows.
    QStringList console { m_console };
    // The option has to precede the script name, which is appended last: vantrel-console
    // --stop-on-error build.bat.
    if (onFailure == OnFailure::Stop)
        console << QStringLiteral("--stop-on-error");
    return startInTerminal(console << script, dir, QStringLiteral("\"%1\"").arg(script));
}

Status DesktopLauncher::editScript(const QString& dir, const QString& script)
{
    // Never through xdg-open or a MIME lookup of the script itself: ".bat" may be associated
    // with a program that runs it.
    const QString path = QFileInfo(QDir(dir).filePath(script)).absoluteFilePath();
    if (!QFileInfo(path).isFile())
        return Failed { QStringLiteral("The script \"%1\" does not exist.").arg(path) };

    // The editor is sought in a fixed order: the environment, the desktop's application for plain
    // text, then sensible-editor. An empty list means that the environment named none.
    const QStringList editor
        = editorFromEnvironment(m_system.variable("VISUAL"), m_system.variable("EDITOR"), path);
    if (!editor.isEmpty())
        return startInTerminal(editor, dir, QStringLiteral("the editor \"%1\"").arg(editor.first()));

    const TextAppResult app = m_system.openWithTextApp(path);
    if (app.status == TextAppResult::Status::Opened)
        return {};
    // An application exists but failed, so the search ends with its error. Only NoApp goes on to
    // sensible-editor.
    if (app.status == TextAppResult::Status::Failed)
        return Failed { QStringLiteral("The text editor could not open \"%1\": %2").arg(path, app.detail) };

    // Debian's own choice of editor (~/.selected_editor, the "editor" alternative, nano, vi).
    if (!m_system.findExecutable(QStringLiteral("sensible-editor")).isEmpty())
        return startInTerminal(
            { QStringLiteral("sensible-editor"), path }, dir, QStringLiteral("sensible-editor"));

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
    switch (app.status) {
    case TextAppResult::Status::Opened:
        return {};
    case TextAppResult::Status::NoApp:
        // For NoApp the detail describes the file's type, such as "HTML document (text/html)"; for
        // Failed it gives the reason.
        return Failed { QStringLiteral("No program was found to open \"%1\" (a file of type %2). %3")
                            .arg(QDir::toNativeSeparators(file), app.detail, whatToInstall) };
    case TextAppResult::Status::Failed:
        // Leaves the switch for the shared return below, which also gives the function a result on
        // the path after the switch.
        break;
    }
    return Failed {
        QStringLiteral("\"%1\" could not be opened: %2").arg(QDir::toNativeSeparators(file), app.detail)
    };
}

bool DesktopLauncher::activateWindowByTitle(const QString& prefix)
{
    // Matches windows of the X11 display by the start of their title.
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

// Returns an empty string when there is no console; openScript() turns that into a message.
QString findConsoleProgram()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/vantrel-console");
    // A console in Vantrel's own folder wins over one on PATH, so an installed copy does not
    // replace the one beside the running program.
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStandardPaths::findExecutable(QStringLiteral("vantrel-console"));
}

} // namespace tessark::platform
