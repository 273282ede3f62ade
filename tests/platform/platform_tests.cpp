#include "XServerArguments.h"
#include "platform/DesktopLauncher.h"
#include "platform/Terminal.h"
#include "platform/WindowActivation.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <map>
#include <set>

using namespace tessark::platform;

namespace {

const QString console = QStringLiteral("/opt/tessark/bin/vantrel-console");
// The launcher gets this bare name together with the folder, so the tests can tell where the name
// is passed on as it is and where it becomes a full path.
const QString script = QStringLiteral("tessark.bat");

// Executables are found when their name (or absolute path) is in the set, under /usr/bin.
ExecutableFinder finderOf(std::set<QString> present)
{
    // The set is captured by value, so the finder stays valid after this function returns, and
    // later changes to the caller's set do not reach it.
    return [present](const QString& name) {
        // An empty string is the finder's answer for "not there".
        if (!present.count(name))
            return QString();
        // "xterm" becomes "/usr/bin/xterm", while "/opt/myterm/bin/myterm" comes back unchanged.
        return name.startsWith('/') ? name : QStringLiteral("/usr/bin/") + name;
    };
}

// Each row gives the terminals present and the exact command expected. Where several are present,
// the row also fixes the order: a usable $TERMINAL wins, then x-terminal-emulator and
// xdg-terminal-exec, and then the known kinds such as gnome-terminal.
TEST(TerminalChoice, picksTheFirstTerminalThereIsAndCallsItItsOwnWay)
{
    // The space shows that the folder stays inside one argument: the list is passed on without
    // shell quoting, so "--working-directory=/home/ann/Quake III" is a single element.
    const QString dir = QStringLiteral("/home/ann/Quake III");
    const QStringList run { console, script };
    const struct {
        const char* name;
        // A null string stands for a variable that is not set.
        QString terminalVariable;
        std::set<QString> present;
        Command expected;
    } cases[] = {
        { "Debian's alternative", {}, { "x-terminal-emulator", "xterm" },
            { "/usr/bin/x-terminal-emulator", { "-e", console, script } } },
        { "$TERMINAL first", "xterm", { "x-terminal-emulator", "xterm" },
            { "/usr/bin/xterm", { "-e", console, script } } },
        { "$TERMINAL with its own options and a known name", "kitty --single-instance", { "kitty" },
            { "/usr/bin/kitty", { "--single-instance", "--directory", dir, console, script } } },
        { "$TERMINAL of an unknown kind gets -e", "/opt/myterm/bin/myterm",
            { "/opt/myterm/bin/myterm", "xterm" }, { "/opt/myterm/bin/myterm", { "-e", console, script } } },
        { "$TERMINAL missing: on to the others", "no-such-term", { "xterm" },
            { "/usr/bin/xterm", { "-e", console, script } } },
        { "xdg-terminal-exec takes the command as it is", {}, { "xdg-terminal-exec", "xterm" },
            { "/usr/bin/xdg-terminal-exec", { console, script } } },
        { "gnome-terminal", {}, { "gnome-terminal", "xterm" },
            { "/usr/bin/gnome-terminal", { "--working-directory=" + dir, "--", console, script } } },
        { "konsole", {}, { "konsole" }, { "/usr/bin/konsole", { "--workdir", dir, "-e", console, script } } },
        { "xfce4-terminal keeps arguments apart with -x", {}, { "xfce4-terminal" },
            { "/usr/bin/xfce4-terminal", { "--working-directory=" + dir, "-x", console, script } } },
        { "foot", {}, { "foot" }, { "/usr/bin/foot", { "--working-directory=" + dir, console, script } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TerminalChoice choice = terminalCommand(run, dir, c.terminalVariable, finderOf(c.present));
        // This has to be fatal, because the next two lines dereference the command.
        ASSERT_TRUE(choice.command);
        EXPECT_EQ(choice.command->program, c.expected.program);
        EXPECT_EQ(choice.command->arguments, c.expected.arguments);
    }
}

// With nothing installed, the result has to carry no command but the full list of names tried,
// which the error message for the user is built from.
TEST(TerminalChoice, namesEverythingItLookedForWhenThereIsNone)
{
    const TerminalChoice unset = terminalCommand({ console, script }, "/g", {}, finderOf({}));
    EXPECT_FALSE(unset.command);
    // The expected list follows the search order: the variable, the two generic commands, then the
    // known kinds in the order commonTerminals() gives them.
    QStringList expected { "$TERMINAL (not set)", "x-terminal-emulator", "xdg-terminal-exec" };
    // Taking the names from the launcher's own table keeps this test valid when a terminal is
    // added there.
    for (const TerminalKind& kind : commonTerminals())
        expected << kind.name;
    EXPECT_EQ(unset.lookedFor, expected);
    // The comparison above would also pass if the table lost these entries, since both sides come
    // from it, so three well-known names are checked on their own.
    EXPECT_TRUE(
        expected.contains("xterm") && expected.contains("gnome-terminal") && expected.contains("konsole"));

    const TerminalChoice set = terminalCommand({ console, script }, "/g", "myterm -x", finderOf({}));
    EXPECT_FALSE(set.command);
    // Only the program word is named, without its options: "myterm -x" is listed as "$TERMINAL
    // (myterm)".
    EXPECT_EQ(set.lookedFor.first(), "$TERMINAL (myterm)");
}

// VISUAL goes before EDITOR, and a blank value counts as unset. The value is split like a command
// line, so the quoted "/opt/my editor/ed" followed by --wait gives two words, and the file is
// added as the last one. With neither variable the list is empty, without even the file, which
// tells the caller that no editor was named.
TEST(TerminalChoice, editorComesFromVisualThenEditor)
{
    const QString file = QStringLiteral("/g/my maps/tessark.bat");
    const struct {
        QString visual, editor;
        QStringList expected;
    } cases[] = {
        { "vim", "nano", { "vim", file } },
        { {}, "nano", { "nano", file } },
        { "  ", "nano -w", { "nano", "-w", file } },
        { "\"/opt/my editor/ed\" --wait", {}, { "/opt/my editor/ed", "--wait", file } },
        { {}, {}, {} },
    };
    for (const auto& c : cases) {
        // The rows have no names, so both variable values label a failure.
        SCOPED_TRACE((c.visual + " | " + c.editor).toStdString());
        EXPECT_EQ(editorFromEnvironment(c.visual, c.editor, file), c.expected);
    }
}

// The result is an index into the titles, or -1. An exact match beats an earlier prefix match:
// "Tessark Help" is a prefix of title 1 but equals title 2, so 2 is expected, while "Tessark"
// equals none and takes the first prefix match, 1. Case matters.
TEST(WindowPick, prefersTheExactTitleThenTheFirstPrefix)
{
    // The empty last title is there on purpose: an empty search text equals it and is also a
    // prefix of every title, yet must still give -1.
    const QStringList titles { "Vantrel", "Tessark Help - Index", "Tessark Help", "V3I FAQ: building", "" };
    const struct {
        QString prefix;
        int expected;
    } cases[] = {
        { "Tessark Help", 2 },
        { "Tessark", 1 },
        { "V3I FAQ", 3 },
        { "Vantrel", 0 },
        { "tessark help", -1 },
        { "Missing", -1 },
        { "", -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix.toStdString());
        EXPECT_EQ(pickWindowByTitle(titles, c.prefix), c.expected);
    }
}

// A launcher whose system is made up: which programs exist, the environment, whether a start
// works and what the text/plain application does. It records what would have been started.
class FakeDesktop {
public:
    // Read through the captured pointer at each lookup, so changes made after launcher() still
    // count.
    std::map<std::string, QString> environment;
    // Copied into the finder when launcher() is called, unlike the other settings: set it before
    // that call, or the launcher works with the old set.
    std::set<QString> executables { "x-terminal-emulator" };
    // When false, a start is still recorded but answers "Permission denied".
    bool startWorks = true;
    TextAppResult textApp;
    TextAppResult documentApp;

    // Each attempted start with its working folder, in call order, including attempts that were
    // made to fail.
    std::vector<std::pair<Command, QString>> started;
    QStringList openedWithTextApp;
    QStringList openedWithDocumentApp;

    // The functions handed over capture this object's address, so it has to outlive the launcher
    // and stay where it is.
    DesktopLauncher launcher(const QString& consoleProgram = console)
    {
        return DesktopLauncher(consoleProgram,
            { [this](const char* name) {
                 // A variable that is not in the map gives a null string, as for one that is not
                 // set.
                 const auto it = environment.find(name);
                 return it == environment.end() ? QString() : it->second;
             },
                finderOf(executables),
                [this](const Command& command, const QString& dir, TerminalRuns, const EarlyEndReport&) {
                    // Recorded before the outcome is chosen, so a test can tell a start that
                    // failed from one that was never tried.
                    started.emplace_back(command, dir);
                    return startWorks ? tessark::Status {} : tessark::Failed { "Permission denied" };
                },
                [this](const QString& file) {
                    openedWithTextApp << file;
                    return textApp;
                },
                [this](const QString& file) {
                    openedWithDocumentApp << file;
                    return documentApp;
                } });
    }
};

class DesktopLaunch : public ::testing::Test {
protected:
    // Makes a fresh game folder with a script in it for each test, since the launcher checks that
    // the script exists before it starts anything.
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        // The space and the letter outside ASCII make a wrong split or a wrong file name encoding
        // show up in the compared paths.
        m_dir = m_temp.filePath("Quake III ä");
        ASSERT_TRUE(QDir().mkpath(m_dir));
        QFile file(m_dir + '/' + script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("pause\r\n");
        // The full path, which is what editors are expected to receive, whereas the console gets
        // just the script's name.
        m_path = QFileInfo(file).absoluteFilePath();
    }

    // Its destructor removes the folder with everything the test wrote into it.
    QTemporaryDir m_temp;
    QString m_dir;
    QString m_path;
};

TEST_F(DesktopLaunch, openScriptStartsTheConsoleInATerminalInTheGameFolder)
{
    using enum Launcher::OnFailure;
    FakeDesktop desktop;
    // The order matters below: entry 0 of the record belongs to GoOn and entry 1 to Stop.
    for (const auto onFailure : { GoOn, Stop }) {
        const tessark::Status outcome = desktop.launcher().openScript(m_dir, script, onFailure);
        EXPECT_TRUE(outcome.ok()) << outcome.message().toStdString();
    }
    ASSERT_EQ(desktop.started.size(), 2u);
    EXPECT_EQ(
        desktop.started[0].first, (Command { "/usr/bin/x-terminal-emulator", { "-e", console, script } }));
    // The script is passed by name alone, so the terminal has to start in the game folder for the
    // console to find it.
    EXPECT_EQ(desktop.started[0].second, m_dir);
    // Stop adds one option, placed before the script name; the rest of the command is the same as
    // for GoOn.
    EXPECT_EQ(desktop.started[1].first,
        (Command { "/usr/bin/x-terminal-emulator", { "-e", console, "--stop-on-error", script } }));
}

// Each row removes one thing the launch needs and expects a message that names it. The start count
// separates problems found beforehand, with 0 starts, from a terminal that was tried and failed,
// with 1.
TEST_F(DesktopLaunch, openScriptSaysWhyItCannotStart)
{
    const struct {
        const char* name;
        QString scriptName;
        // An empty path stands for a console program that was not found.
        QString consoleProgram;
        std::set<QString> executables;
        bool startWorks;
        QString message;
        size_t starts;
    } cases[] = {
        { "no such script", "bspc.bat", console, { "x-terminal-emulator" }, true, "bspc.bat\" does not exist",
            0 },
        { "no vantrel-console", script, {}, { "x-terminal-emulator" }, true,
            "vantrel-console was found neither", 0 },
        { "no terminal", script, console, {}, true,
            "No terminal emulator was found to run \"tessark.bat\". Looked for: $TERMINAL (not set), "
            "x-terminal-emulator, xdg-terminal-exec, gnome-terminal",
            0 },
        { "terminal does not start", script, console, { "x-terminal-emulator" }, false,
            "The terminal \"/usr/bin/x-terminal-emulator\" could not be started: Permission denied.", 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desktop;
        desktop.executables = c.executables;
        desktop.startWorks = c.startWorks;
        const tessark::Status outcome
            = desktop.launcher(c.consoleProgram).openScript(m_dir, c.scriptName, Launcher::OnFailure::GoOn);
        EXPECT_FALSE(outcome.ok());
        // Just a fragment is compared, so the tail of a message may change. The "no terminal" row
        // stops at gnome-terminal, the first of the known kinds.
        EXPECT_TRUE(outcome.message().contains(c.message)) << outcome.message().toStdString();
        EXPECT_EQ(desktop.started.size(), c.starts);
    }
}

// A $TERMINAL that cannot be used must not stop the build: another terminal runs the script and
// the user is told about it, once per launcher rather than once per build.
TEST_F(DesktopLaunch, aRefusedTerminalVariableIsToldOnceWithTheTerminalUsedInstead)
{
    // Three ways to be unusable: a path the finder does not know, a blank value, and a missing
    // program that has options.
    for (const QString value : { "/tmp", " ", "no-such-term -x" }) {
        SCOPED_TRACE(value.toStdString());
        FakeDesktop desktop;
        desktop.environment["TERMINAL"] = value;
        desktop.executables = { "xterm" };
        // One launcher serves both runs, because it is the launcher that has to remember having
        // told the user.
        DesktopLauncher launcher = desktop.launcher();
        QStringList told;
        // Registered before the first run, since the message belongs to that run.
        launcher.reportLateFailuresTo([&](const QString& message) { told << message; });
        for (int build = 0; build < 2; ++build)
            ASSERT_TRUE(launcher.openScript(m_dir, script, Launcher::OnFailure::GoOn).ok());
        // Delivers queued events, so a message that was posted rather than passed on directly is
        // in the list before it is compared.
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(desktop.started.size(), 2u);
        EXPECT_EQ(desktop.started[0].first.program, "/usr/bin/xterm");
        // Comparing the whole list also proves that the second run added nothing. The value is
        // quoted in full, options included, unlike in the list of terminals looked for.
        EXPECT_EQ(told,
            QStringList { "TERMINAL is set to \"" + value
                + "\", which names no program that can be run, so the "
                  "terminal \"/usr/bin/xterm\" was used to run \"tessark.bat\"." });
    }
}

// The rows follow the fallback order: VISUAL, then EDITOR, both in a terminal, then the text/plain
// application, then sensible-editor. The last step is taken only when there is no such
// application; if one exists but fails, its error is the answer. An editor named by the user but
// lacking a terminal is also an error, even though the text/plain application would have worked.
TEST_F(DesktopLaunch, editScriptOnlyEverHandsTheScriptToAnEditor)
{
    using Status = TextAppResult::Status;
    // The words nest: the terminal's -e, then the editor with its own option, then the script's
    // full path.
    const Command inTerminalVim { "/usr/bin/x-terminal-emulator", { "-e", "vim", "-p", m_path } };
    const struct {
        const char* name;
        std::map<std::string, QString> environment;
        std::set<QString> executables;
        TextAppResult textApp;
        bool ok;
        // Empty when nothing may be started through a terminal.
        std::optional<Command> started;
        // Whether the text/plain application must have been asked, which is also true where it
        // answered that there is none.
        bool askedTextApp;
        QString message;
    } cases[] = {
        { "$VISUAL in a terminal", { { "VISUAL", "vim -p" }, { "EDITOR", "nano" } },
            { "x-terminal-emulator" }, { Status::Opened, "Gedit" }, true, inTerminalVim, false, {} },
        { "$EDITOR in a terminal", { { "EDITOR", "nano" } }, { "xterm" }, { Status::Opened, "Gedit" }, true,
            Command { "/usr/bin/xterm", { "-e", "nano", m_path } }, false, {} },
        { "the text/plain application", {}, { "x-terminal-emulator", "sensible-editor" },
            { Status::Opened, "Gedit" }, true, std::nullopt, true, {} },
        { "the text/plain application fails", {}, { "x-terminal-emulator" },
            { Status::Failed, "Gedit: no display" }, false, std::nullopt, true, "Gedit: no display" },
        { "Debian's sensible-editor", {}, { "x-terminal-emulator", "sensible-editor" }, { Status::NoApp, {} },
            true, Command { "/usr/bin/x-terminal-emulator", { "-e", "sensible-editor", m_path } }, true, {} },
        { "no editor at all", {}, { "x-terminal-emulator" }, { Status::NoApp, {} }, false, std::nullopt, true,
            "Set VISUAL or EDITOR, or choose a default application for plain text files (text/plain)." },
        { "$VISUAL but no terminal", { { "VISUAL", "vim" } }, {}, { Status::Opened, "Gedit" }, false,
            std::nullopt, false, "No terminal emulator was found to run the editor \"vim\"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desktop;
        desktop.environment = c.environment;
        desktop.executables = c.executables;
        desktop.textApp = c.textApp;
        const tessark::Status outcome = desktop.launcher().editScript(m_dir, script);
        EXPECT_EQ(outcome.ok(), c.ok) << outcome.message().toStdString();
        // Rows without a message pass here whatever the text is, because every string contains the
        // empty one.
        EXPECT_TRUE(outcome.message().contains(c.message)) << outcome.message().toStdString();
        // Fatal, since the checks below index the first entry.
        ASSERT_EQ(desktop.started.size(), c.started ? 1u : 0u);
        if (c.started) {
            EXPECT_EQ(desktop.started[0].first.program, c.started->program);
            EXPECT_EQ(desktop.started[0].first.arguments, c.started->arguments);
        }
        // Checks the number of requests as well as the path: one with the full path, or none.
        EXPECT_EQ(desktop.openedWithTextApp, c.askedTextApp ? QStringList { m_path } : QStringList {});
    }
}

TEST_F(DesktopLaunch, editScriptRefusesAMissingScript)
{
    FakeDesktop desktop;
    // With an editor set and a terminal present, the missing file is the one reason left to
    // refuse.
    desktop.environment = { { "VISUAL", "vim" } };
    const tessark::Status outcome = desktop.launcher().editScript(m_dir, "bspc.bat");
    EXPECT_FALSE(outcome.ok());
    EXPECT_TRUE(outcome.message().contains("bspc.bat\" does not exist")) << outcome.message().toStdString();
    EXPECT_TRUE(desktop.started.empty());
    EXPECT_TRUE(desktop.openedWithTextApp.isEmpty());
}

// The advice on what to install appears only when no application exists for the type. If an
// application was found but failed, its own error is shown without the advice.
TEST_F(DesktopLaunch, openDocumentSaysWhatToInstallWhenNothingCanOpenIt)
{
    using Status = TextAppResult::Status;
    // This file is never created: openDocument passes the path on and leaves problems with the
    // file to the application.
    const QString help = m_dir + "/TESSARK.chm";
    const QString advice = "Install a CHM viewer such as xchm or kchmviewer to read it.";
    const struct {
        const char* name;
        TextAppResult app;
        bool ok;
        QString message;
    } cases[] = {
        { "opened", { Status::Opened, "xCHM" }, true, {} },
        { "no application for the type",
            { Status::NoApp, "Microsoft HTML Help (application/vnd.ms-htmlhelp)" }, false,
            "No program was found to open \"" + help
                + "\" (a file of type Microsoft HTML Help (application/vnd.ms-htmlhelp)). " + advice },
        { "the application fails", { Status::Failed, "xCHM: no display" }, false,
            "\"" + help + "\" could not be opened: xCHM: no display" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDesktop desktop;
        desktop.documentApp = c.app;
        const tessark::Status outcome = desktop.launcher().openDocument(help, advice);
        EXPECT_EQ(outcome.ok(), c.ok);
        // The texts are compared in full, and success has to leave the message empty.
        EXPECT_EQ(outcome.message(), c.message);
        EXPECT_EQ(desktop.openedWithDocumentApp, QStringList { help });
        // Documents go straight to the application, never through a terminal.
        EXPECT_TRUE(desktop.started.empty());
    }
}

// The real system, with the stand-in tool playing the terminal or the editor: it writes how it was
// started into a record file.
class RealDesktop : public DesktopLaunch {
protected:
    void SetUp() override
    {
        // Has to come first, as the record file lives in the temporary folder that the base class
        // checks.
        DesktopLaunch::SetUp();
        m_record = m_temp.filePath("record.txt");
        qputenv("TESSARK_STANDIN_RECORD", QFile::encodeName(m_record));
    }
    void TearDown() override
    {
        // The environment belongs to the whole process, so values left behind would reach the
        // tests that run later.
        for (const char* name : { "TESSARK_STANDIN_RECORD", "TERMINAL", "VISUAL", "EDITOR" })
            qunsetenv(name);
    }

    // Returns the record as lines: "== " with the program's name, "cwd: " with its folder, then
    // one "arg: " line per argument. The started program is detached and offers nothing to wait
    // on, so the file is polled for up to 10 seconds. A timeout marks the test as failed but does
    // not end it; the caller then gets whatever can be read, possibly an empty list.
    QStringList waitForRecord()
    {
        // The stand-in writes its record in one go: bytes in the file are the whole record.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(m_record).size() > 0; }, 10000));
        QFile file(m_record);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // The record holds the bare program name, so the folder is cut off the configured path.
    static QString standinName() { return QFileInfo(QStringLiteral(TESSARK_STANDIN)).fileName(); }

    QString m_record;
};

TEST_F(RealDesktop, openScriptStartsTerminalDetachedWithSeparateArguments)
{
    qputenv("TERMINAL", TESSARK_STANDIN);
    const tessark::Status outcome
        = makeDesktopLauncher(console)->openScript(m_dir, script, Launcher::OnFailure::GoOn);
    ASSERT_TRUE(outcome.ok()) << outcome.message().toStdString();
    // A process reports its folder with symbolic links resolved, so the expected path has to be
    // resolved too in case the temporary folder lies behind one.
    EXPECT_EQ(waitForRecord(),
        (QStringList { "== " + standinName(), "cwd: " + QDir(m_dir).canonicalPath(), "arg: -e",
            "arg: " + console, "arg: " + script }));
}

TEST_F(RealDesktop, editScriptFallsBackToTheDesktopsTextEditor)
{
    // A private desktop whose text/plain application is the stand-in tool.
    const QString data = m_temp.filePath("xdg-data");
    const QString config = m_temp.filePath("xdg-config");
    ASSERT_TRUE(QDir().mkpath(data + "/applications") && QDir().mkpath(config));
    QFile desktopFile(data + "/applications/tessark-test-editor.desktop");
    ASSERT_TRUE(desktopFile.open(QIODevice::WriteOnly));
    // %f is replaced by the file's path; the quotes let the tool's own path contain spaces.
    desktopFile.write("[Desktop Entry]\nType=Application\nName=Test Editor\nExec=\"" TESSARK_STANDIN "\" %f\n"
                      "MimeType=text/plain;\nTerminal=false\n");
    // Closing writes the buffered text to disk; the launcher would otherwise read an empty or
    // partial entry.
    desktopFile.close();
    QFile mimeapps(config + "/mimeapps.list");
    ASSERT_TRUE(mimeapps.open(QIODevice::WriteOnly));
    mimeapps.write("[Default Applications]\ntext/plain=tessark-test-editor.desktop\n");
    mimeapps.close();
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));

    const tessark::Status outcome = makeDesktopLauncher(console)->editScript(m_dir, script);
    ASSERT_TRUE(outcome.ok()) << outcome.message().toStdString();
    const QStringList record = waitForRecord();
    // Name, folder and a single argument: had the path been split at its space, there would be
    // four lines. The folder is not compared.
    ASSERT_EQ(record.size(), 3);
    EXPECT_EQ(record[0], "== " + standinName());
    EXPECT_EQ(record[2], "arg: " + m_path);
}

TEST_F(RealDesktop, openDocumentStartsTheDesktopsApplicationForTheHelpFile)
{
    // A private desktop whose application for CHM files is the stand-in tool.
    const QString data = m_temp.filePath("xdg-data");
    const QString config = m_temp.filePath("xdg-config");
    ASSERT_TRUE(QDir().mkpath(data + "/applications") && QDir().mkpath(config));
    QFile desktopFile(data + "/applications/tessark-test-chm.desktop");
    ASSERT_TRUE(desktopFile.open(QIODevice::WriteOnly));
    desktopFile.write("[Desktop Entry]\nType=Application\nName=Test Viewer\nExec=\"" TESSARK_STANDIN "\" %f\n"
                      "MimeType=application/vnd.ms-htmlhelp;\nTerminal=false\n");
    desktopFile.close();
    QFile mimeapps(config + "/mimeapps.list");
    ASSERT_TRUE(mimeapps.open(QIODevice::WriteOnly));
    // Names the default by the desktop file's name, so the two have to stay the same.
    mimeapps.write("[Default Applications]\napplication/vnd.ms-htmlhelp=tessark-test-chm.desktop\n");
    mimeapps.close();
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    const QString help = m_dir + "/TESSARK.chm";
    // Creates an empty file, so its type can come only from the .chm ending.
    QFile(help).open(QIODevice::WriteOnly);

    const tessark::Status outcome = makeDesktopLauncher(console)->openDocument(help, "Install a viewer.");
    ASSERT_TRUE(outcome.ok()) << outcome.message().toStdString();
    const QStringList record = waitForRecord();
    ASSERT_EQ(record.size(), 3);
    EXPECT_EQ(record[0], "== " + standinName());
    EXPECT_EQ(record[2], "arg: " + help);
}

TEST_F(RealDesktop, openDocumentFindsTheViewerThroughXdgUtilsWithoutMimeinfoCache)
{
    // As on a system without desktop-file-utils: the viewer's desktop file names the type, no
    // mimeinfo.cache lists it, so only xdg-mime finds it and xdg-open starts it.
    ASSERT_FALSE(QStandardPaths::findExecutable("xdg-open").isEmpty())
        << "xdg-utils is missing (scripts/setup.sh)";
    QFile systemCache("/usr/share/applications/mimeinfo.cache");
    // An entry in the system's cache would let the direct lookup succeed, and the xdg-utils path
    // would go untested.
    if (systemCache.open(QIODevice::ReadOnly)
        && systemCache.readAll().contains("application/vnd.ms-htmlhelp"))
        GTEST_SKIP() << "a CHM viewer is installed on this machine: the desktop's own choice would start it";
    const QString data = m_temp.filePath("xdg-data");
    const QString config = m_temp.filePath("xdg-config");
    ASSERT_TRUE(QDir().mkpath(data + "/applications") && QDir().mkpath(config));
    QFile desktopFile(data + "/applications/tessark-test-chm.desktop");
    ASSERT_TRUE(desktopFile.open(QIODevice::WriteOnly));
    // Exec has no quotes here, unlike in the other desktop files above, so the tool's path must
    // not contain spaces.
    desktopFile.write("[Desktop Entry]\nType=Application\nName=Test Viewer\nExec=" TESSARK_STANDIN " %f\n"
                      "MimeType=application/vnd.ms-htmlhelp;\nTerminal=false\n");
    desktopFile.close();
    // No mimeapps.list is written this time: the viewer's own MimeType line is the only link
    // between it and the type.
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    // xdg-open uses these to recognise the running desktop and would hand over to that desktop's
    // own opener; without them it takes its generic path.
    for (const char* name :
        { "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID" })
        qunsetenv(name);
    qputenv("DISPLAY", ":4242"); // xdg-open asks the desktop only when there is a display
    const QString help = m_dir + "/TESSARK.chm";
    {
        QFile f(help);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The length is given because the bytes include zeros: read as a C string, the data would
        // end after the fifth byte instead of the twelfth.
        f.write(QByteArray("ITSF\x03\0\0\0\x60\0\0\0", 12)); // what makes it a CHM file by its content
    }

    const tessark::Status outcome = makeDesktopLauncher(console)->openDocument(help, "Install a viewer.");
    ASSERT_TRUE(outcome.ok()) << outcome.message().toStdString();
    const QStringList record = waitForRecord();
    ASSERT_EQ(record.size(), 3);
    EXPECT_EQ(record[0], "== " + standinName());
    EXPECT_EQ(record[2], "arg: " + help);
}

TEST_F(RealDesktop, openDocumentOnADesktopWithoutApplicationsSaysSo)
{
    // No application folders at all: nothing can open the help file, as on a bare system.
    const QString empty = m_temp.filePath("empty");
    ASSERT_TRUE(QDir().mkpath(empty));
    // Both the user's and the system's folders have to be redirected, or applications installed on
    // the machine would be found.
    for (const char* name : { "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS" })
        qputenv(name, QFile::encodeName(empty));
    const QString help = m_dir + "/TESSARK.chm";
    QFile(help).open(QIODevice::WriteOnly);

    const tessark::Status outcome = makeDesktopLauncher(console)->openDocument(help, "Install a CHM viewer.");
    EXPECT_FALSE(outcome.ok());
    // The start and the end are compared separately, leaving out the description of the file type
    // between them.
    EXPECT_TRUE(outcome.message().startsWith("No program was found to open \"" + help + "\""))
        << outcome.message().toStdString();
    EXPECT_TRUE(outcome.message().endsWith(" Install a CHM viewer.")) << outcome.message().toStdString();
    // Waits the full 300 ms on success: a detached program needs time to write its record, so a
    // single look right away would prove nothing.
    EXPECT_FALSE(QTest::qWaitFor([&] { return QFile::exists(m_record); }, 300)) << "nothing was started";
}

TEST_F(RealDesktop, runAndWaitWritesTheToolsOutputAndWaits)
{
    const QString tools = m_temp.filePath("tool folder");
    ASSERT_TRUE(QDir().mkpath(tools));
    // Spaces in both the folder and the program name check that the program path is not split.
    const QString tool = tools + "/q3 map";
    // The copy keeps the executable permission and reports its new name, which the record check
    // below relies on.
    ASSERT_TRUE(QFile::copy(TESSARK_STANDIN, tool));
    const QString info = m_dir + "/info.txt";
    {
        QFile old(info);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // Longer than the new output, so leftover text would show if the file were overwritten
        // without being emptied first.
        old.write("an earlier and much longer run's output\n");
    }

    // The blanks, commas and spaces have to arrive untouched. Neither --stderr nor the text after
    // it is expected in the info file, which takes standard output alone.
    makeDesktopLauncher(console)->runAndWait(tool,
        { "  leading blanks", "one, two,three", "--stderr", "not in the file", "-info",
            m_dir + "/maps/dm 1.bsp" },
        m_dir, info);

    // Read at once, without polling: this works because runAndWait returns after the tool has
    // finished.
    QFile out(info);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(out.readAll()),
        "  leading blanks\none, two,three\n-info\n" + m_dir + "/maps/dm 1.bsp\n");
    // The first two lines are enough, since the arguments were already checked through the output.
    EXPECT_EQ(
        waitForRecord().mid(0, 2), (QStringList { "== q3 map", "cwd: " + QDir(m_dir).canonicalPath() }));
}

TEST_F(RealDesktop, runAndWaitReportsNothingWhenTheToolCannotStart)
{
    const QString info = m_dir + "/info.txt";
    {
        QFile old(info);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\n");
    }
    makeDesktopLauncher(console)->runAndWait(m_dir + "/no such tool", { "-info" }, m_dir, info);
    // The old text has to be gone even though the tool never ran, or it would pass for a new
    // result. A missing file also has size 0, so removing it would satisfy this check as well.
    EXPECT_EQ(QFileInfo(info).size(), 0);
}

// Receives addresses in place of a browser. Qt calls the handler's slot by its name, which needs
// Q_OBJECT and therefore the generated .moc file included at the end.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // The name has to match the string given to setUrlHandler.
    void open(const QUrl& url) { urls << url; }
};

TEST(DesktopUrl, openUrlHandsTheAddressToTheDesktop)
{
    UrlCatcher catcher;
    // A scheme made up for the test, so no real application is involved.
    QDesktopServices::setUrlHandler("tessark-test", &catcher, "open");
    makeDesktopLauncher(console)->openUrl(QUrl("tessark-test://help/V3I FAQ.chm"));
    // Removed before the fatal check below, so an early return cannot leave the scheme registered.
    QDesktopServices::unsetUrlHandler("tessark-test");
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl("tessark-test://help/V3I FAQ.chm"));
}

// Covers both ways of having no X server: DISPLAY not set, and DISPLAY naming a server that does
// not answer. Both have to give false rather than an error.
TEST(WindowActivationWithoutX, answersNotFound)
{
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    // Not fatal, so that the code restoring DISPLAY below is reached in any case.
    EXPECT_FALSE(makeDesktopLauncher(console)->activateWindowByTitle("Tessark Help"));
    qputenv("DISPLAY", ":4242"); // no server there
    EXPECT_FALSE(makeDesktopLauncher(console)->activateWindowByTitle("Tessark Help"));
    // Null means the variable was not set, which differs from being set to an empty value.
    if (display.isNull())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", display);
}

// A private Xvfb with no window manager: the test plays the window manager's part, publishing
// _NET_CLIENT_LIST on the root and taking the root's substructure redirection, so the
// activation request comes to it.
class X11Activation : public ::testing::Test {
protected:
    // Starts one server for all tests of the suite. Its display number is read from its standard
    // output, up to the newline, so "99" gives ":99". Failures are not reported here but left in
    // the static members for SetUp to judge.
    static void SetUpTestSuite()
    {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        // s_server stays null, which makes SetUp skip the tests.
        if (xvfb.isEmpty())
            return;
        s_server = new QProcess;
        s_server->setStandardErrorFile(QProcess::nullDevice());
        QStringList arguments;
        for (const std::string& a : tessark::testing::xvfbArguments("320x240x24"))
            arguments << QString::fromStdString(a);
        s_server->start(xvfb, arguments);
        QByteArray number;
        const bool answered = QTest::qWaitFor(
            [&] {
                // A short wait per round: the number may arrive in pieces, so each round adds what
                // has come.
                s_server->waitForReadyRead(50);
                number += s_server->readAllStandardOutput();
                // A server that has already ended will not answer, so the wait stops early.
                return number.contains('\n') || s_server->state() == QProcess::NotRunning;
            },
            20000);
        // Otherwise s_display stays empty and SetUp fails the test with its own message.
        if (answered && number.contains('\n'))
            s_display = ":" + number.trimmed();
    }

    static void TearDownTestSuite()
    {
        if (s_server) {
            s_server->terminate();
            s_server->waitForFinished(5000);
            // The QProcess destructor kills a server that is still running after the 5 seconds.
            delete s_server;
            s_server = nullptr;
        }
    }

    // A missing Xvfb skips the test, while one that was found but did not start fails it. After
    // that the test takes the window manager's role and points DISPLAY at the private server.
    void SetUp() override
    {
        if (!s_server)
            GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_FALSE(s_display.isEmpty()) << "Xvfb did not start";
        m_c = xcb_connect(s_display.constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(m_c));
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        // X lets one client at a time hold the redirection on a window, so the checked request
        // returns an error if another one has it.
        xcb_generic_error_t* error = xcb_request_check(
            m_c, xcb_change_window_attributes_checked(m_c, m_root, XCB_CW_EVENT_MASK, &mask));
        ASSERT_EQ(error, nullptr) << "another client manages the root";
        m_oldDisplay = qgetenv("DISPLAY");
        // The launcher is not told about a display, so it finds the private server through the
        // environment.
        qputenv("DISPLAY", s_display);
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when there is no connection and DISPLAY was
        // not changed.
        if (!m_c)
            return;
        // Closing the connection destroys the windows made through it and gives up the
        // redirection, so that the next test can take it.
        xcb_disconnect(m_c);
        if (m_oldDisplay.isNull())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", m_oldDisplay);
    }

    xcb_atom_t atom(const char* name)
    {
        // The 0 asks the server to create the atom if it does not exist yet.
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, 0, static_cast<uint16_t>(strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        // xcb leaves freeing the reply to the caller; on a failed request this is free on null,
        // which does nothing.
        free(r);
        return a;
    }

    // A top-level window with _NET_WM_NAME (UTF-8) and/or WM_NAME (Latin-1) as given.
    xcb_window_t window(const QString& netName, const QString& wmName = {})
    {
        const xcb_window_t w = xcb_generate_id(m_c);
        // The window is never shown: what counts for the launcher is its title and its place in
        // the client list.
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, w, m_root, 0, 0, 10, 10, 0,
            XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        // An empty name leaves the property out altogether, so a window can have just one of the
        // two titles.
        if (!netName.isEmpty()) {
            const QByteArray utf8 = netName.toUtf8();
            // With 8-bit units the length is a byte count, so "für" counts as 4 in UTF-8.
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                utf8.size(), utf8.constData());
        }
        if (!wmName.isEmpty()) {
            const QByteArray latin1 = wmName.toLatin1();
            xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                latin1.size(), latin1.constData());
        }
        return w;
    }

    void publishClientList(const std::vector<xcb_window_t>& windows)
    {
        // With 32-bit units the length is the number of windows, not of bytes.
        xcb_change_property(m_c, XCB_PROP_MODE_REPLACE, m_root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 32,
            static_cast<uint32_t>(windows.size()), windows.data());
        // The focus itself is of no interest. The server handles one connection's requests in
        // order, so once this reply is here, the windows, titles and list sent before it are in
        // place for the launcher's own connection.
        free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    }

    // The activation requests that reached the root, once `count` have come (or 5 s went by).
    std::vector<xcb_client_message_event_t> activations(std::size_t count)
    {
        std::vector<xcb_client_message_event_t> seen;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                // Takes everything that is queued, so surplus requests end up in the result too,
                // and events of other kinds, such as those for created windows, are dropped.
                while (xcb_generic_event_t* event = xcb_poll_for_event(m_c)) {
                    // The top bit marks events sent by another client: a client message, 33,
                    // arrives as 161, and the mask turns it back into 33.
                    if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE)
                        seen.push_back(*reinterpret_cast<xcb_client_message_event_t*>(event));
                    free(event);
                }
                // A timeout is no failure here; callers check the size of the result.
                return seen.size() >= count;
            },
            5000));
        return seen;
    }

    // Whether the launcher's last call sent nothing: its next request, to activate `known` (titled
    // "Vantrel"), comes after anything the call before sent, so it must come first.
    bool sentNothingBefore(Launcher& launcher, xcb_window_t known)
    {
        // This needs `known` to be in the published client list, or the call fails and so does the
        // check.
        if (!launcher.activateWindowByTitle("Vantrel"))
            return false;
        const auto seen = activations(1);
        // An earlier stray request would show up as a second entry or as a different first window.
        return seen.size() == 1 && seen[0].window == known;
    }

    // Static, as the server is shared by the suite; the members below it are set anew for each
    // test.
    static inline QProcess* s_server = nullptr;
    static inline QByteArray s_display;
    // Null until SetUp connects, which TearDown uses to see whether there is anything to undo.
    xcb_connection_t* m_c = nullptr;
    xcb_window_t m_root = 0;
    QByteArray m_oldDisplay;
};

TEST_F(X11Activation, asksTheWindowManagerToActivateTheMatchingWindow)
{
    const xcb_window_t vantrel = window("Vantrel");
    const xcb_window_t helpIndex = window("Tessark Help - Index");
    const xcb_window_t help = window("Tessark Help");
    // This window has just the Latin-1 title, so finding it shows that the launcher falls back to
    // WM_NAME and decodes the accented letter.
    const xcb_window_t faq = window({}, QStringLiteral("V3I FAQ \u00e9dition"));
    // With two different titles, the search for "Hilfe für" can succeed only through _NET_WM_NAME.
    const xcb_window_t german = window("Hilfe für Tessark", "Hilfe");
    // The list order decides between prefix matches: helpIndex stands before help, so "Tessark"
    // finds helpIndex.
    publishClientList({ vantrel, helpIndex, help, faq, german });

    const struct {
        QString prefix;
        xcb_window_t expected;
    } cases[] = {
        { "Tessark Help", help },
        { "Tessark", helpIndex },
        { QStringLiteral("V3I FAQ \u00e9"), faq },
        { "Hilfe für", german },
    };
    const auto launcher = makeDesktopLauncher(console);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix.toStdString());
        EXPECT_TRUE(launcher->activateWindowByTitle(c.prefix));
        const auto seen = activations(1);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].type, atom("_NET_ACTIVE_WINDOW"));
        EXPECT_EQ(seen[0].window, c.expected);
        EXPECT_EQ(seen[0].format, 32);
        // The first value tells the window manager that the request comes from a normal
        // application.
        EXPECT_EQ(seen[0].data.data32[0], 1u);
        EXPECT_TRUE(sentNothingBefore(*launcher, vantrel)) << "one request, no second";
    }
}

TEST_F(X11Activation, answersNotFoundWithoutSendingAnything)
{
    const auto launcher = makeDesktopLauncher(console);
    window("Tessark Help");
    // The list is a property of the root window, not of the client that set it, so one left by an
    // earlier test has to be removed.
    xcb_delete_property(m_c, m_root, atom("_NET_CLIENT_LIST"));
    xcb_flush(m_c);
    EXPECT_FALSE(launcher->activateWindowByTitle("Tessark Help")) << "no window manager, no client list";

    const xcb_window_t vantrel = window("Vantrel");
    // The first two searches match no title, the second of them because of its case, and the empty
    // text must match nothing even though it is a prefix of both.
    publishClientList({ vantrel, window("Tessark Help") });
    for (const QString prefix : { "V3I FAQ", "tessark help", "" }) {
        SCOPED_TRACE(prefix.toStdString());
        EXPECT_FALSE(launcher->activateWindowByTitle(prefix));
        EXPECT_TRUE(sentNothingBefore(*launcher, vantrel));
    }

    // A window that exists but is not a managed client is not looked at.
    window("V3I FAQ");
    // The title matches now, but the published list was not renewed, so the window has to stay
    // unfound.
    EXPECT_FALSE(launcher->activateWindowByTitle("V3I FAQ"));
    EXPECT_TRUE(sentNothingBefore(*launcher, vantrel));
}

} // namespace

#include "platform_tests.moc"
