// --help and --version of the three programs: they answer and end, with no window.
#include "Run.h"
#include "TessarkVersion.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tessark::testing;

namespace {

// No display and the X11 platform: a program that made its application window would fail to
// start instead of answering. The settings go to a folder of the test's own.
QProcessEnvironment noDisplay(const QTemporaryDir& config)
{
    // The copy keeps PATH and the rest of the test's own environment, so a program differs from a
    // normal start only in the display, platform and settings variables changed below.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    // Qt's xcb platform has to connect to an X server when the application object is made. With
    // DISPLAY gone it cannot, so a program that gets that far ends with an error and not with
    // status 0.
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_CONFIG_HOME", config.path());
    return env;
}

struct Program {
    const char* name;
    QString path;
};

// A program added here gets both checks. Its name must be the word it prints before the version,
// as the expected line is built from it; vantrel alone is matched with a capital V.
const Program programs[] = {
    { "vantrel", TESSARK_VANTREL },
    { "vantrel-console", TESSARK_CONSOLE },
    { "radiant-host", TESSARK_HOST },
};

} // namespace

TEST(CommandLine, VersionAndHelpAnswerAndEndWithoutAWindow)
{
    // One settings folder serves all six runs, two for each program, so the check after the loop
    // speaks for every one of them.
    QTemporaryDir config;
    for (const Program& p : programs) {
        SCOPED_TRACE(p.name);
        const QString name = QString::fromLatin1(p.name);
        const QString version
            = name == "vantrel" ? "Vantrel " TESSARK_VERSION "\n" : name + " " TESSARK_VERSION "\n";
        Ran r = run(p.path, { "--version" }, noDisplay(config), 20000);
        // Status and output mean little while the process still runs, so this ends the whole test
        // and leaves the later programs unchecked.
        ASSERT_TRUE(r.finished) << "still running: it did not just answer";
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, version);

        r = run(p.path, { "--help" }, noDisplay(config), 20000);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        // Only fragments are compared, so the help may be reworded as long as these three words
        // stay on stdout.
        EXPECT_TRUE(r.out.contains("Usage")) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("--version")) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains("--help")) << r.out.toStdString();
    }
    EXPECT_TRUE(QDir(config.path()).isEmpty()) << "answering touched no settings";
}

TEST(CommandLine, VantrelShortFormsQtOptionsAndHelpAll)
{
    QTemporaryDir config;
    const struct {
        QStringList arguments;
        QString expected;
    } cases[] = {
        { { "-v" }, "Vantrel " TESSARK_VERSION "\n" },
        { { "-h" }, "--help-all" },
        // Qt's own options are not Vantrel's, yet do not stop the answer.
        { { "-platform", "offscreen", "--version" }, "Vantrel " TESSARK_VERSION "\n" },
        { { "-reverse", "--help" }, "Usage" },
        { { "--help-all" }, "-platform" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Ran r = run(TESSARK_VANTREL, c.arguments, noDisplay(config), 20000);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        // The expected text need only occur somewhere in the output. "-h" passes because the help
        // it prints lists "--help-all", and "--help-all" passes because its longer text lists Qt's
        // "-platform".
        EXPECT_TRUE(r.out.contains(c.expected)) << r.out.toStdString();
    }
}

TEST(CommandLine, VantrelRefusesWhatItDoesNotKnow)
{
    QTemporaryDir config;
    QProcessEnvironment env = noDisplay(config);
    // This replaces the "xcb" set by noDisplay(). Offscreen needs no display, so a program that
    // accepted the argument would open its window and run into the time limit, and a failed
    // platform start cannot be mistaken for the refusal.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const struct {
        QStringList arguments;
        QString message;
    } cases[] = {
        { { "--bogus" }, "vantrel: Unknown option 'bogus'." },
        { { "dm1.map" }, "vantrel: Unexpected argument 'dm1.map'." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Ran r = run(TESSARK_VANTREL, c.arguments, env, 20000);
        ASSERT_TRUE(r.finished) << "it should end, not open its window";
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("Try 'vantrel --help'.")) << r.err.toStdString();
    }
    EXPECT_TRUE(QDir(config.path()).isEmpty());
}

TEST(CommandLine, ConsoleAndHostKeepTheirUsageErrors)
{
    Ran r = run(TESSARK_CONSOLE, {}, std::nullopt, 20000);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.startsWith(
        "Usage: vantrel-console [--stop-on-error] [--first-failure-status] [--pause-only-on-terminal]\n"
        "                       [--report-to SOCKET] FILE"))
        << r.err.toStdString();
    // The same usage text is expected twice: on stderr with status 2 when FILE is missing, on
    // stdout with status 0 when it was asked for.
    r = run(TESSARK_CONSOLE, { "-h" }, std::nullopt, 20000);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.startsWith(
        "Usage: vantrel-console [--stop-on-error] [--first-failure-status] [--pause-only-on-terminal]\n"
        "                       [--report-to SOCKET] FILE"))
        << r.out.toStdString();
    r = run(TESSARK_HOST, {}, std::nullopt, 20000);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.contains("--plugin PATH is required")) << r.err.toStdString();
}

// A new user's first start, no store and a fresh home: the window comes up with nothing on
// stderr, where a warning would read as a fault.
TEST(CommandLine, VantrelsFirstStartWritesNothingOnStderr)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QDir(home.path()).mkpath("runtime");
    // Qt warns on stderr about a runtime folder that others may access, which would fail the last
    // check, so only the owner gets rights.
    QFile::setPermissions(home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    // The "config" folder is named but not created, which is what a new user's home looks like.
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // No session bus: the editor link stays off without a word.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.filePath("no-bus"));
    env.remove("DBUS_STARTER_BUS_TYPE");
    const QString trace = home.filePath("trace");
    env.insert("VANTREL_STARTUP_TRACE", trace);
    QProcess vantrel;
    vantrel.setProcessEnvironment(env);
    vantrel.start(TESSARK_VANTREL, {});
    ASSERT_TRUE(vantrel.waitForStarted(10000)) << vantrel.errorString().toStdString();
    // The file is opened afresh at each call and counts as not ready while it is missing. The line
    // end is part of the match, so a half-written line is not taken for the finished start.
    const auto started = [&] {
        QFile f(trace);
        return f.open(QIODevice::ReadOnly) && f.readAll().contains(" start done\n");
    };
    QDeadlineTimer deadline(60000);
    // The wait of 50 ms paces the loop and also lets QProcess notice an exit, since no event loop
    // runs here. A program that dies early ends the loop at once.
    while (!started() && !deadline.hasExpired() && vantrel.state() == QProcess::Running)
        vantrel.waitForFinished(50);
    // Read again because the line may have been written just before the loop ended, and before
    // terminate() so that shutting down plays no part.
    const bool cameUp = started();
    vantrel.terminate();
    if (!vantrel.waitForFinished(20000)) {
        vantrel.kill();
        vantrel.waitForFinished();
    }
    // Taken after the process has ended, so messages written while closing count too.
    const QString err = QString::fromLocal8Bit(vantrel.readAllStandardError());
    ASSERT_TRUE(cameUp) << err.toStdString();
    EXPECT_EQ(err.toStdString(), "");
}
