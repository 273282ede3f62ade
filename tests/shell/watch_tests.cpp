// Vantrel watching the build it started: the real vantrel-console on a pseudo-terminal runs a
// script of stand-in tools and tells the running Vantrel over the socket Vantrel gave it.
#include "Fakes.h"
#include "QtPrivateBus.h"
#include "TerminalRun.h"
#include "shell/BuildMonitor.h"

#include <QDBusConnection>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

using namespace tessark;
using namespace tessark::testing;

namespace {

// A stand-in notification server and taskbar: what reaches it over the bus.
class DesktopStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QStringList summaries;
    // Each accepted update is kept, not just the last, so that a test can look for a value seen
    // midway as well as for the final state.
    std::vector<QVariantMap> updates;

public slots:
    // The returned id is the count so far: the first notification gets 1, the second 2. It is thus
    // never 0, which the notification protocol does not allow as an id.
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString&,
        const QStringList&, const QVariantMap&, int)
    {
        summaries << summary;
        return uint(summaries.size());
    }
    void Update(const QString& app, const QVariantMap& properties)
    {
        // The Update signal is subscribed to without a sender or path, so the application's URI is
        // what tells Vantrel's entry from another program's.
        if (app == QLatin1String("application://net.tessark.Vantrel.desktop"))
            updates.push_back(properties);
    }
};

// BuildRig's game folder and map, with Vantrel's desktop on `bus` (a connection's name).
struct WatchRig : Rig {
    shell::Vantrel& app;
    // The comma expression runs left to right: the bus name, the paths and the map must be in
    // place before start() is called. All of it happens in the initializer because a reference has
    // to be bound there.
    explicit WatchRig(const QString& bus = {})
        : app((desktopBus = bus, seedPaths(), touch(maps + "/dm1.map"), start()))
    {
    }
    QTemporaryDir work;
    // Declared last, so it is destroyed first, while the script's folder and the Rig base still
    // exist. It is null until run() has been called.
    std::unique_ptr<TerminalRun> console;

    QString file(const char* name) const { return work.filePath(QString::fromLatin1(name)); }
    // Runs `lines` as the terminal Vantrel starts would.
    void run(const QStringList& lines)
    {
        // The same file is written again on each call, so a test that runs two builds lets the
        // first console finish before it starts the second.
        const QString script = file("tessark.bat");
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lines.join(QStringLiteral("\r\n")).toLocal8Bit() + "\r\n");
        f.close();
        // An ASSERT leaves the function with a plain return, which is why run() has to return
        // void.
        ASSERT_TRUE(launcher.reportTo);
        // Asked anew for each run, through the callback that was handed to the launcher, so the
        // console reports to the address Vantrel itself gives out.
        const QString socket = launcher.reportTo();
        ASSERT_FALSE(socket.isEmpty());
        console = std::make_unique<TerminalRun>(work.path().toStdString(),
            std::vector<std::string> {
                VANTREL_CONSOLE, "--report-to", socket.toStdString(), script.toStdString() });
    }
    QString standin(const QString& arguments) const
    {
        // Only the program's path is quoted here; paths inside the arguments bring their own
        // quotes. Both values go into one arg() call, which replaces in a single pass, so a %1
        // within the arguments would stay as it is.
        return QStringLiteral("\"%1\" %2").arg(TESSARK_STANDIN, arguments);
    }
    // Waits on Vantrel's event loop, reading the terminal meanwhile so that it never blocks.
    bool until(const std::function<bool()>& condition, int ms = 20000)
    {
        return QTest::qWaitFor(
            [&] {
                // The output is not expected to hold a NUL, so this read looks for nothing: it
                // ends at its short limit, having gathered what arrived for seen(). It needs the
                // console, so run() comes before until().
                console->readUntil(std::string(1, '\0'), 5);
                return condition();
            },
            ms);
    }
    // The label and the bar are looked up by object name; renaming them in the frame makes these
    // lookups return null.
    QString statusText() const { return app.windows().frame().findChild<QLabel*>("buildStatusText")->text(); }
    QProgressBar* bar() const { return app.windows().frame().findChild<QProgressBar*>("buildProgress"); }
    QAction* stopButton() const { return app.buildMonitor()->stopButton(); }
    QAction* stopItem() const { return app.windows().mainWindow().action(shell::MenuAction::StopBuild); }
    void create(const QString& path) const { touch(path); }
    // Gives 0 when the file is missing, empty or does not start with a number, so callers must
    // check for a positive value before they use it.
    static pid_t pidIn(const QString& path)
    {
        std::ifstream in(path.toStdString());
        pid_t pid = 0;
        in >> pid;
        return pid;
    }
};

} // namespace

TEST(BuildWatch, theFrameShowsTheRunningStageAndHowItEnded)
{
    WatchRig rig;
    // The tool holds at --wait until this file exists. The test can thus look at a build that is
    // surely still running, and then let it end by creating the file.
    const QString go = rig.file("go");
    EXPECT_FALSE(rig.stopButton()->isVisible()) << "no build yet: the frame is as it was";
    rig.run({ rig.standin(
        QStringLiteral("-light \"--- LightWorld ---\" 0...1...2...3...4... --wait \"%1\" arena.bsp")
            .arg(go)) });

    // Three dots after the 4 fit three quarters of the way to the next tenth: 40 + 7.5 = 47.5,
    // held by the bar as 47. isVisibleTo() asks whether the bar would show if the frame did, so
    // the frame itself need not be on the screen.
    ASSERT_TRUE(rig.until([&] {
        return rig.bar()->isVisibleTo(&rig.app.windows().frame()) && rig.bar()->value() == 47;
    })) << rig.console->seen();
    EXPECT_EQ(rig.statusText(), QStringLiteral("LIGHT \u00b7 LightWorld"));
    EXPECT_TRUE(rig.stopButton()->isEnabled());
    EXPECT_TRUE(rig.stopItem()->isEnabled());
    // The comparison stops after the minutes, because the seconds depend on how fast the machine
    // is.
    EXPECT_TRUE(rig.app.buildMonitor()->trayTip("caption").startsWith(
        QStringLiteral("LIGHT 47% \u00b7 LightWorld \u00b7 0:")))
        << rig.app.buildMonitor()->trayTip("caption").toStdString();

    rig.create(go);
    ASSERT_TRUE(rig.until([&] { return !rig.app.buildMonitor()->progress().running(); }));
    EXPECT_TRUE(rig.statusText().startsWith(QStringLiteral("arena.bsp built in 0:")))
        << rig.statusText().toStdString();
    EXPECT_FALSE(rig.bar()->isVisibleTo(&rig.app.windows().frame()));
    EXPECT_FALSE(rig.stopButton()->isEnabled());
    EXPECT_EQ(rig.app.buildMonitor()->trayTip("caption"), QStringLiteral("caption"));
    // After a success the console ends without a key press; the tests whose builds stop or fail
    // send it a space first.
    EXPECT_EQ(rig.console->finish(20000), 0) << rig.console->seen();
}

TEST(BuildWatch, stopEndsTheRunningToolAndTheRestOfTheScript)
{
    WatchRig rig;
    const QString pid = rig.file("pid"), later = rig.file("later");
    // The first tool waits for a file that nobody creates, so only the stop can end it. The second
    // would leave its pid in a file of its own, which makes that file the proof of whether its
    // line ran.
    rig.run({ rig.standin(
                  QStringLiteral("-vis --pid \"%1\" --wait \"%2\" arena.bsp").arg(pid, rig.file("never"))),
        rig.standin(QStringLiteral("-light --pid \"%1\" arena.bsp").arg(later)) });
    // The pid comes from the tool and the enabled button from the report over the socket. Either
    // can be first, so both are awaited.
    ASSERT_TRUE(rig.until([&] { return QFile::exists(pid) && rig.stopButton()->isEnabled(); }))
        << rig.console->seen();
    const pid_t tool = WatchRig::pidIn(pid);
    // With 0, kill() would address the test's own process group, and the wait for ESRCH below
    // could not succeed.
    ASSERT_GT(tool, 0);

    rig.stopButton()->trigger();
    // Gone, and reaped by the console: no process of the build is left.
    EXPECT_TRUE(rig.until([&] { return kill(tool, 0) != 0 && errno == ESRCH; })) << rig.console->seen();
    // The prompt is awaited before the text is searched, so that the messages about the stop have
    // been read by then.
    ASSERT_TRUE(rig.until([&] { return rig.console->seen().find("Press any key") != std::string::npos; }))
        << rig.console->seen();
    const std::string& seen = rig.console->seen();
    EXPECT_NE(seen.find("the build was stopped by the user"), std::string::npos) << seen;
    EXPECT_NE(seen.find("--- Build of arena: stopped by the user ---"), std::string::npos) << seen;
    // The end reaches Vantrel over the socket, apart from the terminal's text, so having seen the
    // prompt does not mean that the monitor knows yet.
    EXPECT_TRUE(rig.until([&] { return !rig.app.buildMonitor()->progress().running(); }));
    EXPECT_TRUE(rig.statusText().startsWith(QStringLiteral("VIS was stopped after 0:")))
        << rig.statusText().toStdString();
    EXPECT_FALSE(rig.stopItem()->isEnabled());

    rig.console->send(" ");
    EXPECT_NE(rig.console->finish(20000), 0);
    EXPECT_FALSE(QFile::exists(later)) << "the line after the stop ran";
}

TEST(BuildWatch, theDesktopHearsTheProgressAndTheEndWhenVantrelIsNotActive)
{
    QtPrivateBus bus { QStringLiteral(TESSARK_BUS_CONFIG) };
    // Two connections let Vantrel and the desktop talk as separate peers. The rig is given this
    // one by its name, so that name must match the one passed to WatchRig.
    QDBusConnection vantrelBus
        = QDBusConnection::connectToBus(bus.address(), QStringLiteral("watch-vantrel"));
    QDBusConnection desktopBus
        = QDBusConnection::connectToBus(bus.address(), QStringLiteral("watch-desktop"));
    ASSERT_TRUE(vantrelBus.isConnected() && desktopBus.isConnected());
    DesktopStandIn desktop;
    ASSERT_TRUE(desktopBus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    // Notify is called as a method, so the object is exported under the interface named in its
    // class info. Update is a broadcast signal instead and is connected separately.
    ASSERT_TRUE(desktopBus.registerObject(
        QStringLiteral("/org/freedesktop/Notifications"), &desktop, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(desktopBus.connect(QString(), QString(), QStringLiteral("com.canonical.Unity.LauncherEntry"),
        QStringLiteral("Update"), &desktop, SLOT(Update(QString, QVariantMap))));
    {
        // The inner scope destroys the rig, and Vantrel's use of the connection with it, before
        // the connections are closed by name.
        WatchRig rig(QStringLiteral("watch-vantrel"));
        rig.app.windows().frame().show();
        rig.app.windows().frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.app.windows().frame()));

        // Watched in the frame: no notification.
        rig.run({ rig.standin(QStringLiteral("-bsp \"ok so far\" first.map")) });
        ASSERT_TRUE(
            rig.until([&] { return rig.statusText().startsWith(QStringLiteral("first.bsp built")); }));
        EXPECT_EQ(rig.console->finish(20000), 0);

        // A second window takes the activation away from the frame, which is the condition for a
        // notification. The test waits until that has happened before it starts the build.
        QWidget other;
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        rig.run({ rig.standin(QStringLiteral(
            "-vis \"--- PortalFlow ---\" 0...1...2...3... \"******* leaked *******\" --exit 1 arena.bsp")) });
        ASSERT_TRUE(QTest::qWaitFor([&] { return !desktop.summaries.isEmpty(); }, 20000))
            << rig.console->seen();
        // The bus keeps a sender's order: a notification of the first build would have come first.
        EXPECT_EQ(desktop.summaries, QStringList { QStringLiteral("VIS failed: the map leaks") });
        // The notification and the launcher entry are separate messages, so the one having come
        // says nothing about the other. The last update must have hidden the progress.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !desktop.updates.empty() && !desktop.updates.back()["progress-visible"].toBool(); },
            20000));
        // The output stops three dots after the 3, about 37 percent, so an update between 0.3 and
        // 0.4 must have been sent while the progress was visible.
        const bool sawProgress
            = std::any_of(desktop.updates.begin(), desktop.updates.end(), [](const QVariantMap& u) {
                  return u["progress-visible"].toBool() && u["progress"].toDouble() > 0.3
                      && u["progress"].toDouble() < 0.4;
              });
        EXPECT_TRUE(sawProgress) << desktop.updates.size();
        rig.console->send(" ");
        rig.console->finish(20000);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("watch-vantrel"));
    QDBusConnection::disconnectFromBus(QStringLiteral("watch-desktop"));
}

#include "watch_tests.moc"
