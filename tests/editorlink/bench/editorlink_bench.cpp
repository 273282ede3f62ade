// Round trips to the built vantrel from a separate client process on a private bus, each against
// its floor: cold activation by CreateInstance against a bare QtDBus service in a Qt Widgets
// program activated alike (and the same service as a QCoreApplication, for comparison),
// and Ping against the bus's own org.freedesktop.DBus.Peer.Ping to the same process, the two of
// a pair taken in turn so that a busy machine weighs on both alike; and DispatchBSPCommand with
// an unknown message.
//
//   editorlink_bench [calls=1000] [cold starts=5]
#include "BusNames.h"
#include "QtPrivateBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

using tessark::testing::QtPrivateBus;

namespace {

namespace names = tessark::testing::vantrelbus;
const QString kService = QString::fromLatin1(names::kService);
const QString kFactoryPath = QString::fromLatin1(names::kFactoryPath);
const QString kFactoryIface = QString::fromLatin1(names::kFactoryInterface);

// All three values are in microseconds.
struct Stats {
    double median, p90, min;
};

// The vector is taken by value, so the sort leaves the caller's samples in call order. The
// percentiles are picked by index, without interpolation: 1000 samples give indexes 500 and 900,
// while 5 give 2 and 4, so with five cold starts the p90 is simply the slowest one. An empty
// vector would be read out of bounds; callers must pass at least one sample.
Stats stats(std::vector<double> us)
{
    std::sort(us.begin(), us.end());
    return { us[us.size() / 2], us[us.size() * 9 / 10], us.front() };
}

void print(const char* what, const std::vector<double>& us)
{
    const Stats s = stats(us);
    std::printf("%-46s n=%5zu  median %9.1f us  p90 %9.1f us  min %9.1f us\n", what, us.size(), s.median,
        s.p90, s.min);
}

QDBusMessage method(const QString& dest, const QString& path, const QString& iface, const QString& name,
    const QVariantList& args = {})
{
    QDBusMessage m = QDBusMessage::createMethodCall(dest, path, iface, name);
    m.setArguments(args);
    return m;
}

// Returns the wall time of one blocking call in microseconds, whether or not it succeeded. With ok
// given, the caller judges the result and nothing is printed; without it, a failed call is
// reported on stderr and its time still counts as a sample.
double timed(QDBusConnection& bus, const QDBusMessage& m, bool* ok = nullptr)
{
    QElapsedTimer t;
    t.start();
    // The limit is 60 seconds, well over the usual D-Bus timeout of about 25, because a cold call
    // also waits for the bus to start the service.
    const QDBusMessage r = bus.call(m, QDBus::Block, 60000);
    const double us = double(t.nsecsElapsed()) / 1000.0;
    if (ok)
        *ok = r.type() == QDBusMessage::ReplyMessage;
    else if (r.type() != QDBusMessage::ReplyMessage)
        std::fprintf(stderr, "call %s failed: %s\n", qPrintable(m.member()), qPrintable(r.errorMessage()));
    return us;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, so such an argument becomes 1, not the default.
    // The lower bound of 1 also keeps the sample vectors from being empty, which stats requires.
    const int calls = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int coldStarts = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    QTemporaryDir dir;
    const QString game = dir.filePath("quake3") + "/";
    const QString map = game + "baseq3/maps/dm1.map";
    QDir().mkpath(game + "baseq3/maps");
    QDir().mkpath(dir.filePath("config"));
    for (const QString& f : { game + "quake3.exe", game + "q3map.exe", game + "bspc.exe", map }) {
        QFile file(f);
        file.open(QIODevice::WriteOnly);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without the inherited address, a process started with this environment is not pointed at the
    // desktop's own session bus.
    env.remove("DBUS_SESSION_BUS_ADDRESS");
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    // The offscreen platform lets Qt Widgets programs start on a machine without a display.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QDir().mkpath(dir.filePath("runtime"));
    // XDG_RUNTIME_DIR has to be accessible to its owner alone, mode 0700, or Qt complains about
    // it.
    QFile::setPermissions(dir.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));

    // A bus that activates the bare service too, from a folder of its own.
    QDir().mkpath(dir.filePath("services"));
    const QString config = dir.filePath("bench-bus.conf");
    {
        // The files live in this inner scope so that their destructors flush and close them before
        // any bus reads them.
        QFile base(QStringLiteral(TESSARK_ACTIVATION_BUS_CONFIG));
        QFile out(config);
        QFile service(dir.filePath("services/net.tessark.BenchBare.service"));
        if (!base.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)
            || !service.open(QIODevice::WriteOnly))
            return 1;
        const QByteArray folder
            = "  <servicedir>" + QFile::encodeName(dir.filePath("services")) + "</servicedir>\n";
        // The extra folder goes in just before the closing tag, so it stays inside the root
        // element and everything in the base configuration is kept.
        out.write(base.readAll().replace("</busconfig>", folder + "</busconfig>"));
        // Name has to match the name the program registers, since the bus holds the activating
        // call until that name gets an owner.
        service.write("[D-BUS Service]\nName=net.tessark.BenchBare\nExec=" TESSARK_BARE_SERVICE "\n");
        QFile widgets(dir.filePath("services/net.tessark.BenchBareWidgets.service"));
        if (!widgets.open(QIODevice::WriteOnly))
            return 1;
        widgets.write(
            "[D-BUS Service]\nName=net.tessark.BenchBareWidgets\nExec=" TESSARK_BARE_WIDGETS_SERVICE "\n");
    }
    // Each cold start gets a bus of its own, so no service left running from an earlier round can
    // answer. The result is in microseconds, or -1 if the call failed.
    const auto coldStart = [&](const QString& service, const QString& path, const QString& factory, int i) {
        QtPrivateBus bus(config, env);
        const QString name = QStringLiteral("cold-%1").arg(i);
        double us = -1;
        {
            // The client handle must go out of scope before disconnectFromBus, because Qt keeps a
            // connection open while any handle refers to it. It is also opened before the clock
            // starts, so connecting is not part of the figure.
            QDBusConnection client = QDBusConnection::connectToBus(bus.address(), name);
            bool ok = false;
            us = timed(client, method(service, path, factory, "CreateInstance"), &ok);
            if (!ok)
                us = -1;
        }
        QDBusConnection::disconnectFromBus(name);
        // The activated service ends with its last object and with the bus.
        bus.stop();
        // The bare service quits 100 ms after its answer; waiting 200 ms keeps its shutdown from
        // overlapping the next measurement.
        QThread::msleep(200);
        return us;
    };
    std::vector<double> cold, bareCold, widgetsCold;
    for (int i = 0; i < coldStarts; ++i) {
        // The index keeps Qt's process-wide connection names distinct: round 1 uses cold-3, cold-4
        // and cold-5. Taking the three services in turn spreads slow spells of the machine over
        // all of them.
        cold.push_back(coldStart(kService, kFactoryPath, kFactoryIface, 3 * i));
        bareCold.push_back(coldStart("net.tessark.BenchBare", "/net/tessark/BenchBare",
            "net.tessark.BenchBare.ClassFactory", 3 * i + 1));
        widgetsCold.push_back(coldStart("net.tessark.BenchBareWidgets", "/net/tessark/BenchBare",
            "net.tessark.BenchBare.ClassFactory", 3 * i + 2));
        // Stopping here keeps the -1 marker out of the statistics.
        if (cold.back() < 0 || bareCold.back() < 0 || widgetsCold.back() < 0) {
            std::fprintf(stderr, "activation failed\n");
            return 1;
        }
    }

    QtPrivateBus bus(QStringLiteral(TESSARK_ACTIVATION_BUS_CONFIG), env);
    QDBusConnection client = QDBusConnection::connectToBus(bus.address(), "bench");
    // This untimed call starts the service, and the object it returns keeps it running for the
    // warm measurements below.
    const QDBusMessage created = client.call(method(kService, kFactoryPath, kFactoryIface, "CreateInstance"));
    if (created.type() != QDBusMessage::ReplyMessage) {
        std::fprintf(stderr, "CreateInstance failed: %s\n", qPrintable(created.errorMessage()));
        return 1;
    }
    const QString object = created.arguments().first().value<QDBusObjectPath>().path();
    // The owner can be asked for only now that the service is running. Its unique name makes the
    // peer ping reach the very process that answers CTessark.Ping.
    const QString unique = client.interface()->serviceOwner(kService).value();
    const QString iface = QString::fromLatin1(names::kObjectInterface);
    client.call(method(kService, object, iface, "RadiantSettings", { game + "quake3.exe", QString(), game }));

    const QDBusMessage ping = method(kService, object, iface, "Ping");
    const QDBusMessage unknown = method(kService, object, iface, "DispatchBSPCommand", { "Unknown", map });
    const QDBusMessage peer = method(unique, "/", "org.freedesktop.DBus.Peer", "Ping");
    // Pings and the bus's own ping taken in turn; the dispatches on their own.
    for (int i = 0; i < 50; ++i) {
        timed(client, ping);
        timed(client, peer);
    }
    std::vector<double> pings, peers;
    for (int i = 0; i < calls; ++i) {
        pings.push_back(timed(client, ping));
        peers.push_back(timed(client, peer));
    }
    for (int i = 0; i < 50; ++i)
        timed(client, unknown);
    std::vector<double> dispatches;
    for (int i = 0; i < calls; ++i)
        dispatches.push_back(timed(client, unknown));
    // Released only after the last timed call, since the service ends with its last object.
    client.call(method(kService, object, iface, "Release"));

    print("CreateInstance, cold (activation)", cold);
    print("bare QtDBus service, Qt Widgets, cold", widgetsCold);
    print("the same as a QCoreApplication, cold", bareCold);
    print("CTessark.Ping", pings);
    print("CTessark.DispatchBSPCommand(\"Unknown\")", dispatches);
    print("org.freedesktop.DBus.Peer.Ping (same process)", peers);
    // The ratio compares medians, so a few slow outliers hardly move it: 120 us against a floor of
    // 100 us prints 1.20. The goal is only printed; missing it does not change the exit code.
    const double pingUs = stats(pings).median, floorUs = stats(peers).median;
    std::printf("Ping (median of %d): Vantrel %.1f us, floor %.1f us, ratio %.2f (goal at most 1.3)\n", calls,
        pingUs, floorUs, pingUs / floorUs);
    // The floor does the same work as Vantrel before its answer: a Qt Widgets program loads the
    // GUI libraries and makes its QApplication first. The QCoreApplication service is shown beside.
    const double coldMs = stats(cold).median / 1000, widgetsMs = stats(widgetsCold).median / 1000;
    std::printf("cold activation to the first answer (median of %d): Vantrel %.1f ms, floor %.1f ms, ratio "
                "%.2f (goal at most 1.3)\n",
        coldStarts, coldMs, widgetsMs, coldMs / widgetsMs);
    const double bareMs = stats(bareCold).median / 1000;
    std::printf(
        "  for comparison, the bare service as a QCoreApplication: %.1f ms; Vantrel's ratio to it %.2f\n",
        bareMs, coldMs / bareMs);
    return 0;
}
