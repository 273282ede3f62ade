// The desktop launcher watching the terminals it starts: real processes, the real vantrel-console,
// and stand-in terminals written as shell scripts that record their process id.
#include "FileBytes.h"
#include "platform/DesktopLauncher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

using namespace tessark::platform;
using tessark::testing::writeBytes;

namespace {

const QString script = QStringLiteral("tessark.bat");

// Gives each test a game folder with a failing script and a launcher whose late reports are
// collected in m_reports. Tests choose the terminal through $TERMINAL with useTerminal(), launch,
// take the process id from terminalPid() and wait for its end with reaped() before they judge the
// reports.
class TerminalWatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        // The space and the non-ASCII letter make each launch carry a path that breaks if it is
        // split at blanks or wrongly encoded.
        m_game = m_temp.filePath("Quake III ä");
        ASSERT_TRUE(QDir().mkpath(m_game));
        // A line that fails, so that a console stopping on it ends with a failure status.
        write(m_game + '/' + script, "\"/nonexistent/q3map\" -bsp dm1\r\n");
        m_launcher = makeDesktopLauncher(VANTREL_CONSOLE);
        // Reports arrive after the launch has returned, while the test waits in the event loop, so
        // they are gathered here and looked at later.
        m_launcher->reportLateFailuresTo([this](const QString& message) { m_reports << message; });
    }
    void TearDown() override
    {
        // The environment belongs to the whole process and would otherwise reach the tests that
        // run next.
        qunsetenv("TERMINAL");
        qunsetenv("VISUAL");
    }

    static void write(const QString& path, const QByteArray& text, bool executable = false)
    {
        // Opening an existing file empties it but keeps its mode, so `executable` false does not
        // take away an execute bit set by an earlier call. A failed assertion ends only this
        // helper, not the test that called it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        if (executable) {
            ASSERT_TRUE(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
        }
    }

    // $TERMINAL: a script that records its process id and then runs `body`.
    QString useTerminal(const QByteArray& body, bool executable = true, const QByteArray& shell = "/bin/sh")
    {
        const QString terminal = m_temp.filePath("stand-in-terminal");
        // The process id goes to a ".part" file that is then renamed, so whoever waits for the pid
        // file to exist never reads it half written. `$$` is the shell itself, and a body that
        // uses `exec` keeps the same id.
        write(terminal,
            "#!" + shell + "\necho $$ >\"" + pidFile().toLocal8Bit() + ".part\" && mv \""
                + pidFile().toLocal8Bit() + ".part\" \"" + pidFile().toLocal8Bit() + "\"\n" + body + "\n",
            executable);
        qputenv("TERMINAL", QFile::encodeName(terminal));
        return terminal;
    }
    QString pidFile() const { return m_temp.filePath("pid"); }

    // Waits until the script has really started. The pid file of an earlier launch must be removed
    // first, or its old id is returned at once. Gives 0 if the file cannot be read, which reaped()
    // answers with false.
    qint64 terminalPid()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(pidFile()); }, 5000));
        QFile file(pidFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
    }

    // The terminal has ended and was reaped: no zombie is left. A report it gave is delivered.
    static bool reaped(qint64 pid)
    {
        // An ended process keeps its /proc entry until its parent collects its status, so the
        // entry vanishing shows both that it ended and that it was reaped.
        const bool gone = pid > 0
            && QTest::qWaitFor([&] { return !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)); }, 5000);
        // The wait may stop as soon as the entry is gone, with a report still queued. Delivering
        // it here lets an empty m_reports mean that none was given so far.
        QCoreApplication::sendPostedEvents();
        return gone;
    }

    QTemporaryDir m_temp;
    QString m_game;
    std::unique_ptr<Launcher> m_launcher;
    QStringList m_reports;
};

TEST_F(TerminalWatch, aTerminalThatDiesAtOnceIsReportedWithItsStatusAndLastWords)
{
    const QString terminal = useTerminal("echo 'starting' >&2\n"
                                         "echo \"No suitable files for '9x18' found!\" >&2\nexit 134");
    // Fixes the editor, so that the report's wording can be compared whatever the machine has set.
    qputenv("VISUAL", "vi");
    const struct {
        const char* name;
        std::function<tessark::Status()> launch;
        QString what;
    } cases[] = {
        { "the script", [&] { return m_launcher->openScript(m_game, script, Launcher::OnFailure::GoOn); },
            "to run \"tessark.bat\"" },
        { "the editor", [&] { return m_launcher->editScript(m_game, script); }, "to run the editor \"vi\"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(pidFile());
        m_reports.clear();
        const tessark::Status outcome = c.launch();
        // The terminal did start, so the launch succeeds; its early death can only come as a late
        // report.
        ASSERT_TRUE(outcome.ok()) << outcome.message().toStdString();
        EXPECT_TRUE(reaped(terminalPid()));
        // The console's launch gives a child of the terminal a moment to begin it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !terminalWatchesPending(); }, 5000));
        // The watch may count as finished while its report is still queued for this thread.
        QCoreApplication::sendPostedEvents();
        ASSERT_EQ(m_reports.size(), 1);
        const QString& message = m_reports.first();
        // The report must carry the full path, the status, what was to be run, both stderr lines
        // in order, each indented by four spaces, and two ways to choose another terminal.
        for (const QString& part : { "The terminal \"" + terminal + "\" ended with exit status 134", c.what,
                 QString("It printed last:\n    starting\n    No suitable files for '9x18' found!"),
                 QString("TERMINAL=xterm"), QString("update-alternatives --config x-terminal-emulator") })
            EXPECT_TRUE(message.contains(part)) << message.toStdString();
    }
}

TEST_F(TerminalWatch, aTerminalThatEndsWithoutItsOwnFailureIsNotReported)
{
    // The second body drops a leading `-e` and runs the rest, which is the console's command line.
    // `$?` is saved in `s` first, because the echo that writes status.txt would replace it.
    const struct {
        const char* name;
        QByteArray body;
    } cases[] = {
        // As gnome-terminal does: the command goes to a running server.
        { "hands the command off", "exit 0" },
        // The console began, and its failing script is the terminal's status.
        { "the script failed",
            "[ \"$1\" = -e ] && shift\n\"$@\" </dev/null >console.txt 2>&1\ns=$?\necho $s >status.txt\nexit "
            "$s" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(pidFile());
        useTerminal(c.body);
        // With Stop the console ends at the script's failing first line, so the second terminal
        // exits with a failure status that is not its own.
        const tessark::Status outcome = m_launcher->openScript(m_game, script, Launcher::OnFailure::Stop);
        ASSERT_TRUE(outcome.ok()) << outcome.message().toStdString();
        EXPECT_TRUE(reaped(terminalPid()));
        EXPECT_TRUE(m_reports.isEmpty()) << m_reports.join('\n').toStdString();
    }
    // An empty m_reports would also fit a terminal that ran nothing. These files show that the
    // second one ran the console and passed on 127, the shell convention for a command that was
    // not found.
    QFile console(m_game + "/console.txt"), status(m_game + "/status.txt");
    ASSERT_TRUE(console.open(QIODevice::ReadOnly) && status.open(QIODevice::ReadOnly));
    EXPECT_TRUE(console.readAll().contains("cannot run \"/nonexistent/q3map\""));
    EXPECT_EQ(status.readAll().trimmed(), "127") << "the terminal ended with the script's failure";
}

TEST_F(TerminalWatch, aTerminalThatCannotStartFailsTheLaunch)
{
    const struct {
        const char* name;
        bool executable;
        QByteArray shell;
        QString reason;
    } cases[] = {
        { "not executable", false, "/bin/sh", "Permission denied" },
        { "its interpreter missing", true, "/nonexistent/sh", "No such file or directory" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString terminal = useTerminal("exit 0", c.executable, c.shell);
        // Found even when not executable, as a file that lost its mode since the lookup.
        DesktopSystem system = DesktopSystem::real();
        // The lambda refers to `terminal` of this pass, which outlives the temporary launcher used
        // below.
        system.findExecutable = [&](const QString& name) { return name == terminal ? name : QString(); };
        const tessark::Status outcome
            = DesktopLauncher(VANTREL_CONSOLE, system).openScript(m_game, script, Launcher::OnFailure::GoOn);
        EXPECT_FALSE(outcome.ok());
        // Starting a script whose interpreter is missing gives the same system error as a missing
        // file, although the script itself is there. Both failures are known at once, so they come
        // back from openScript() and not as a late report.
        EXPECT_EQ(
            outcome.message(), "The terminal \"" + terminal + "\" could not be started: " + c.reason + ".");
    }
    // The script's first command writes this file, so its absence after both cases shows that
    // neither script ran.
    EXPECT_FALSE(QFile::exists(pidFile()));
}

TEST_F(TerminalWatch, theTerminalOutlivesItsLauncherAndIsStillReaped)
{
    const QString finished = m_temp.filePath("finished");
    const QString gone = m_temp.filePath("launcher-gone");
    // The terminal ends only once the test has let its launcher go.
    useTerminal("while [ ! -e \"" + gone.toLocal8Bit() + "\" ]; do sleep 0.01; done\necho done >\""
        + finished.toLocal8Bit() + "\"\nexit 1");
    ASSERT_TRUE(m_launcher->openScript(m_game, script, Launcher::OnFailure::GoOn).ok());
    // Waiting for the id makes sure that the terminal is running before its launcher is destroyed.
    const qint64 pid = terminalPid();
    m_launcher.reset();
    // Lets the terminal leave its loop. It then exits with 1 without having begun the console, an
    // end that a living launcher would report.
    writeBytes(gone, "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(finished); }, 5000));
    EXPECT_TRUE(reaped(pid));
    EXPECT_TRUE(m_reports.isEmpty()) << "reported to a launcher that is gone";
}

// Times short enough for a test: the console must begin within 1.5 s.
std::unique_ptr<Launcher> launcherWithShortTimes(
    TerminalWatchTimes times = { .begin = std::chrono::milliseconds(1500),
        .settle = std::chrono::milliseconds(1000),
        .window = std::chrono::milliseconds(200) })
{
    DesktopSystem system = DesktopSystem::real();
    // Only the times differ from the real system. They are captured by value because the function
    // is called long after this one has returned.
    system.startTerminal
        = [times](const Command& command, const QString& dir, TerminalRuns runs, EarlyEndReport report) {
              return startWatchedTerminal(command, dir, runs, std::move(report), times);
          };
    return std::make_unique<DesktopLauncher>(VANTREL_CONSOLE, system);
}

TEST_F(TerminalWatch, everyConsoleThatDidNotBeginIsReportedOnceAndNoOtherIs)
{
    // The console, as the terminal's own child would run it.
    const QByteArray console = "[ \"$1\" = -e ] && shift\n";
    // The first terminal ends with status 0, which may mean that a server took the command, so it
    // is judged only when the 1.5 s are over. The second fails after 0.4 s, past the 200 ms
    // window, yet is still reported as ending before the console began. In the last two a child
    // starts the console in time, so the terminal's own status, 1 or 0, does not matter.
    const struct {
        const char* name;
        QByteArray body;
        QString report; // empty: none
    } cases[] = {
        { "ends well and runs nothing", "exit 0",
            "had not begun to run \"tessark.bat\" 1.5 seconds after it was started; it ended with exit "
            "status 0. It printed nothing." },
        { "ends in failure after the editor's window", "echo 'lost the display' >&2\nsleep 0.4\nexit 3",
            "ended with exit status 3 before it began to run \"tessark.bat\". It printed last:\n    lost the "
            "display" },
        { "hangs", "exec sleep 600",
            "had not begun to run \"tessark.bat\" 1.5 seconds after it was started; it still runs." },
        // Its child starts the console once the terminal has gone.
        { "fails while its child starts the console",
            console
                + "( while kill -0 $$ 2>/dev/null; do sleep 0.01; done; exec \"$@\" >console.txt 2>&1 ) "
                  "&\nexit 1",
            {} },
        { "hands the command to a server", console + "( exec \"$@\" >console.txt 2>&1 ) &\nexit 0", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A leftover pid file would give the process id of the case before, and a leftover
        // console.txt would pass for this case's console output.
        QFile::remove(pidFile());
        QFile::remove(m_game + "/console.txt");
        m_reports.clear();
        const QString terminal = useTerminal(c.body);
        // Built anew for each case, so it needs its own receiver; the one set in SetUp() belongs
        // to the fixture's launcher.
        auto launcher = launcherWithShortTimes();
        launcher->reportLateFailuresTo([this](const QString& message) { m_reports << message; });
        ASSERT_TRUE(launcher->openScript(m_game, script, Launcher::OnFailure::GoOn).ok());
        const qint64 pid = terminalPid();
        // The watch is over once the console's start is decided, even if the terminal lives on, as
        // the hanging one does. The 10 s leave ample room for the 1.5 s and 1 s set above.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !terminalWatchesPending(); }, 10000));
        QCoreApplication::sendPostedEvents();
        if (c.report.isEmpty()) {
            EXPECT_TRUE(m_reports.isEmpty()) << m_reports.join('\n').toStdString();
            // Silence alone could also mean a lost command, so the console must be seen to reach
            // the script's failing line. It may still be running when the watch ends, hence the
            // wait.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    QFile out(m_game + "/console.txt");
                    return out.open(QIODevice::ReadOnly) && out.readAll().contains("/nonexistent/q3map");
                },
                5000))
                << "the console ran the script";
        } else {
            ASSERT_EQ(m_reports.size(), 1) << m_reports.join('\n').toStdString();
            EXPECT_TRUE(m_reports.first().startsWith("The terminal \"" + terminal + "\" " + c.report))
                << m_reports.first().toStdString();
        }
        kill(pid_t(pid), SIGKILL);
        EXPECT_TRUE(reaped(pid));
        // The hanging terminal was reported while it ran and has now been killed. Its death must
        // not bring a second report, and reaped() has just delivered whatever was queued.
        EXPECT_EQ(m_reports.size(), c.report.isEmpty() ? 0 : 1) << "told once";
    }
}

TEST_F(TerminalWatch, theTerminalsPrivateFolderGoesWhenTheTerminalOrTheProgramEnds)
{
    QTemporaryDir runtime;
    const QDir folders(runtime.path());
    // Lists the launcher's folders by their name prefix, read afresh at each call, so the same
    // lambda serves to see one appear and to wait until it goes.
    const auto left = [&] { return folders.entryList({ "vantrel-*" }, QDir::Dirs | QDir::Hidden); };
    for (const bool runtimeSet : { true, false }) {
        SCOPED_TRACE(runtimeSet ? "XDG_RUNTIME_DIR" : "TMPDIR");
        // In the second pass this removes the value set by the first, so that the folder has to be
        // made under TMPDIR instead.
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv(runtimeSet ? "XDG_RUNTIME_DIR" : "TMPDIR", QFile::encodeName(runtime.path()));
        const QString go = m_temp.filePath("go");
        QFile::remove(go);
        // A terminal that stays until the test lets it go, the console not begun.
        useTerminal("while [ ! -e '" + go.toLocal8Bit() + "' ]; do sleep 0.02; done");
        auto launcher = launcherWithShortTimes();
        // The program's end comes last because both passes share one launcher, which is not asked
        // to start anything after programEnds().
        for (const bool programEnds : { false, true }) {
            QFile::remove(pidFile());
            // The file left by the pass before would let the new terminal end at once, perhaps
            // before its folder is counted.
            QFile::remove(go);
            ASSERT_TRUE(launcher->openScript(m_game, script, Launcher::OnFailure::GoOn).ok());
            const qint64 pid = terminalPid();
            ASSERT_EQ(left().size(), 1);
            struct stat status { };
            ASSERT_EQ(stat(QFile::encodeName(runtime.filePath(left().first())).constData(), &status), 0);
            // The mask drops the file type bits; 0700 leaves the folder open to its owner alone.
            EXPECT_EQ(status.st_mode & 0777, 0700u);
            // In one pass the folder must go while `go` is still absent, on programEnds() alone;
            // in the other the terminal ends by itself and the launcher lives on.
            if (programEnds)
                launcher->programEnds();
            else
                write(go, "");
            EXPECT_TRUE(QTest::qWaitFor([&] { return left().isEmpty(); }, 5000));
            // After programEnds() a terminal still in its loop can leave it only now. In the other
            // pass this rewrites the same empty file.
            write(go, "");
            EXPECT_TRUE(reaped(pid));
        }
    }
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("TMPDIR");
}

} // namespace
