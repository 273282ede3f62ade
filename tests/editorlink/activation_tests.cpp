// The built vantrel, started by a private bus for its clients, driven with gdbus and QtDBus from
// this process. The boxes it shows are closed with a key press on an X server of the test's own.
#include "BusNames.h"
#include "FileBytes.h"
#include "QtPrivateBus.h"
#include "XServerArguments.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace tessark::testing;

namespace {

const QString kService = QString::fromLatin1(vantrelbus::kService);
const QString kFactoryPath = QString::fromLatin1(vantrelbus::kFactoryPath);
const QString kFactoryIface = QString::fromLatin1(vantrelbus::kFactoryInterface);
const QString kObjectIface = QString::fromLatin1(vantrelbus::kObjectInterface);
const QString kDdePath = QString::fromLatin1(vantrelbus::kDdePath);
const QString kDdeIface = QString::fromLatin1(vantrelbus::kDdeInterface);

// What a finished program left behind. The exit code stays -1 when the program did not start, ran
// past its time or crashed, so a comparison with 0 fails in those cases too.
struct Outcome {
    int exitCode = -1;
    QString out;
};

// Blocks this thread without running its event loop: signals addressed to objects here wait until
// a later QTest::qWaitFor delivers them. What the program wrote is returned even after a failure,
// and a program still running after 30 seconds is killed when the QProcess goes out of scope.
Outcome run(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    Outcome r;
    if (p.waitForStarted(5000) && p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit)
        r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return r;
}

// A process that has ended but was not yet collected by its parent still has its entry under
// /proc, in state Z, and counts as gone. The state follows the program name, which stands in
// parentheses and may itself hold a parenthesis, so the last one is looked for: in "812 (vantrel)
// Z 1" it is at index 12 and the state at 14.
bool processGone(uint pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close > 0 && text.mid(close + 2, 1) == "Z";
}

// An X server for the boxes, a bus whose services get this rig's environment, a game folder and the
// stand-in as the terminal, recording how it was started.
struct ActivationRig {
    // Declared first, so it is destroyed last: the folder is removed after the members below,
    // which use files in it, are gone.
    QTemporaryDir dir;
    QString game;
    QString map;
    QProcess xvfb;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    std::unique_ptr<QtPrivateBus> bus;
    QString clientName = QStringLiteral("activation-client");
    std::unique_ptr<QDBusConnection> client;

    ActivationRig()
    {
        game = dir.filePath("quake3") + "/";
        map = game + "baseq3/maps/dm1.map";
        QDir().mkpath(game + "baseq3/maps");
        QDir().mkpath(dir.filePath("bin"));
        QDir().mkpath(dir.filePath("config"));
        QDir().mkpath(dir.filePath("runtime"));
        QFile::setPermissions(
            dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const QString& f : { game + "quake3.exe", game + "q3map.exe", game + "bspc.exe", map }) {
            QFile file(f);
            file.open(QIODevice::WriteOnly);
        }
        QFile::copy(QStringLiteral(TESSARK_STANDIN), dir.filePath("bin/x-terminal-emulator"));

        // Left in place, these two would hand settings of the surrounding session to whatever the
        // test starts.
        env.remove("TERMINAL");
        env.remove("DBUS_SESSION_BUS_ADDRESS");
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
        env.insert("PATH", dir.filePath("bin") + ":" + env.value("PATH"));
        env.insert("TESSARK_STANDIN_RECORD", dir.filePath("terminal.txt"));
        env.insert("QT_QPA_PLATFORM", "xcb");
        QStringList xvfbArgs;
        for (const std::string& a : tessark::testing::xvfbArguments("1024x768x24"))
            xvfbArgs << QString::fromStdString(a);
        xvfb.start("Xvfb", xvfbArgs);
        if (xvfb.waitForStarted(5000)) {
            // The first line gives the display number: "99" becomes ":99". The loop ends with a
            // whole line or when nothing more arrives.
            while (!xvfb.canReadLine() && xvfb.waitForReadyRead(10000)) { }
            env.insert("DISPLAY", ":" + QString::fromLatin1(xvfb.readLine()).trimmed());
        }
        // The environment is passed on here, so DISPLAY and the rest have to be in it by now.
        bus = std::make_unique<QtPrivateBus>(QStringLiteral(TESSARK_TEST_BUS_CONFIG), env);
        client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus->address(), clientName));
    }
    ~ActivationRig()
    {
        // The handle has to go before disconnectFromBus, as a Qt bus connection closes once its
        // last reference is gone. The bus is stopped ahead of the X server, so that services are
        // not left without a display while it still serves them.
        client.reset();
        QDBusConnection::disconnectFromBus(clientName);
        bus->stop();
        xvfb.terminate();
        xvfb.waitForFinished(5000);
    }
    bool ready() const { return client->isConnected() && env.contains("DISPLAY"); }

    // Runs one gdbus process per call. Each is a bus client of its own that leaves when the
    // program exits, so an object created this way loses its creator at once, while calls on an
    // object held by `client` work.
    Outcome gdbus(const QString& path, const QString& method, const QStringList& args = {})
    {
        return run("gdbus",
            QStringList { "call", "--address", bus->address(), "--dest", kService, "--object-path", path,
                "--method", method }
                + args,
            env);
    }
    QDBusPendingCall start(
        const QString& path, const QString& iface, const QString& method, const QVariantList& args = {})
    {
        QDBusMessage m = QDBusMessage::createMethodCall(kService, path, iface, method);
        m.setArguments(args);
        return client->asyncCall(m, 60000);
    }
    // Waits with the event loop running, so signals and other events are handled meanwhile. If no
    // reply comes in time, the message returned is an error or an invalid one, not a ReplyMessage.
    QDBusMessage call(
        const QString& path, const QString& iface, const QString& method, const QVariantList& args = {})
    {
        QDBusPendingCall pending = start(path, iface, method, args);
        static_cast<void>(QTest::qWaitFor([&] { return pending.isFinished(); }, 60000));
        return pending.reply();
    }
    bool vantrelOnBus() { return client->interface()->isServiceRegistered(kService).value(); }
    uint vantrelPid() { return client->interface()->servicePid(kService).value(); }

    Outcome xdotool(const QStringList& args) { return run("xdotool", args, env); }
    QStringList visibleWindows(uint pid)
    {
        return xdotool({ "search", "--onlyvisible", "--pid", QString::number(pid) })
            .out.split('\n', Qt::SkipEmptyParts);
    }
    // A user's Return on the box titled "Vantrel"; its text cannot be read from outside.
    bool pressReturnOnBox()
    {
        // With --sync the search waits for a matching window to appear; the 30 seconds in run()
        // bound that wait and give exit code -1.
        const Outcome found = xdotool({ "search", "--sync", "--onlyvisible", "--name", "^Vantrel$" });
        if (found.exitCode != 0 || found.out.isEmpty())
            return false;
        const QString window = found.out.split('\n').first();
        // The rig starts no window manager, so the box is given the focus here before the key goes
        // out.
        return xdotool({ "windowfocus", "--sync", window, "key", "Return" }).exitCode == 0;
    }
    QString terminalLog() const { return textOf(dir.filePath("terminal.txt")); }
};

// Collects the values of the Data signals that reach the test's client.
class DataLog : public QObject {
    Q_OBJECT
public:
    QByteArrayList values;
    explicit DataLog(QDBusConnection& bus)
    {
        bus.connect(QString(), kDdePath, kDdeIface, "Data", this, SLOT(take(QDBusMessage)));
    }
public slots:
    void take(const QDBusMessage& m) { values << m.arguments().value(3).toByteArray(); }
};

} // namespace

TEST(Activation, ACreateInstanceFromGdbusStartsVantrelWhichEndsWhenThatClientLeaves)
{
    ActivationRig rig;
    ASSERT_TRUE(rig.ready());
    ASSERT_FALSE(rig.vantrelOnBus());
    // Nothing served the name before this call, so it is the bus that starts Vantrel to answer it.
    const Outcome created = rig.gdbus(kFactoryPath, kFactoryIface + ".CreateInstance");
    EXPECT_EQ(created.exitCode, 0);
    EXPECT_EQ(created.out, "(objectpath '" + QString::fromStdString(vantrelbus::objectPath(1)) + "',)");
    // Started for automation with no window: its only object went with gdbus, and so does it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.vantrelOnBus(); }, 20000));
}

TEST(Activation, TheEditorsRoadFromCreationToTalkBack)
{
    ActivationRig rig;
    ASSERT_TRUE(rig.ready());
    // This client holds the object, as the plug-in does; gdbus sends the editor's calls on it.
    const QDBusMessage created = rig.call(kFactoryPath, kFactoryIface, "CreateInstance");
    ASSERT_EQ(created.type(), QDBusMessage::ReplyMessage) << created.errorMessage().toStdString();
    const QString object = created.arguments().first().value<QDBusObjectPath>().path();
    const uint pid = rig.vantrelPid();
    ASSERT_NE(pid, 0u);
    EXPECT_TRUE(rig.visibleWindows(pid).isEmpty())
        << "an automation start shows nothing, not even a first run's dialog";

    EXPECT_EQ(
        rig.gdbus(object, kObjectIface + ".RadiantSettings", { rig.game + "quake3.exe", "baseq3", rig.game })
            .out,
        "()");
    EXPECT_EQ(rig.gdbus(object, kObjectIface + ".DispatchBSPCommand", { "Build Map", rig.map }).out, "()");
    EXPECT_TRUE(QFile::exists(rig.game + "tessark.bat"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !rig.terminalLog().isEmpty(); }, 10000));
    const QString log = rig.terminalLog();
    EXPECT_TRUE(log.startsWith("== x-terminal-emulator\ncwd: " + QDir(rig.game).canonicalPath() + "\n"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("arg: tessark.bat\n")) << log.toStdString();
    EXPECT_FALSE(QFile::exists(rig.dir.filePath("config/Orvane.ini")))
        << "nothing stored by the editor's build";

    // The plug-in's link, acknowledged without a box. The builds came from gdbus, not from this
    // client: its link starts with no text.
    const QDBusMessage initiated = rig.call(kDdePath, kDdeIface, "Initiate", { "Tessark", "DDEForm" });
    EXPECT_TRUE(initiated.arguments().value(0).toBool()) << initiated.errorMessage().toStdString();
    const QDBusMessage advised
        = rig.call(kDdePath, kDdeIface, "Advise", { "TalkBack", QVariant::fromValue(uint(1)) });
    EXPECT_EQ(advised.arguments().value(0).value<ushort>(), 0x8000);

    // Connected after the first build and before the second, so the count starts with the text of
    // the second.
    DataLog data(*rig.client);
    EXPECT_EQ(rig.gdbus(object, kObjectIface + ".DispatchBSPCommand", { "Build Map", rig.map }).out, "()");
    EXPECT_TRUE(QTest::qWaitFor([&] { return data.values.size() == 1; }, 10000));
    // The reply is due when the box closes, so the call must be left pending while the key press
    // is sent; call() would wait here for the box.
    QDBusPendingCall endListen
        = rig.start(object, kObjectIface, "EndListen", { QVariant::fromValue(qint16(1)) });
    ASSERT_TRUE(rig.pressReturnOnBox());
    static_cast<void>(QTest::qWaitFor([&] { return endListen.isFinished(); }, 10000));
    EXPECT_EQ(endListen.reply().arguments().value(0).value<qint16>(), 1);
    EXPECT_EQ(rig.gdbus(object, kObjectIface + ".DoDDE").out, "()");
    EXPECT_TRUE(QTest::qWaitFor([&] { return data.values.size() == 3; }, 10000));
    // Each value carries the zero that ends the text: 13 letters and the zero make 14 bytes for
    // TriggerListen, 12 and one make 13 for TriggerSleep, 9 and one make 10 for Pointfile.
    EXPECT_EQ(data.values,
        (QByteArrayList {
            QByteArray("TriggerListen", 14), QByteArray("TriggerSleep", 13), QByteArray("Pointfile", 10) }));

    // The build showed the window, so the last release does not end it; the bus going away does.
    EXPECT_EQ(rig.call(object, kObjectIface, "Release").type(), QDBusMessage::ReplyMessage);
    // An end would be queued by the Release, ahead of the next call: that call is answered.
    EXPECT_EQ(rig.call(object, "org.freedesktop.DBus.Peer", "Ping").type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(rig.vantrelOnBus());
    rig.bus->stop();
    // The pid was read while the bus was up; with the bus stopped, the name's owner can no longer
    // be asked for, so /proc is.
    EXPECT_TRUE(QTest::qWaitFor([&] { return processGone(pid); }, 20000));
}

#include "activation_tests.moc"
