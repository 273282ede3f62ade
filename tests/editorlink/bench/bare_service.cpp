// The floor of a cold activation, for editorlink_bench: a bare QtDBus service that owns its
// name, answers the first ClassFactory.CreateInstance with an object path, and ends soon after.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QTimer>

namespace {

class Factory : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() != QLatin1String("CreateInstance"))
            return false;
        connection.send(
            message.createReply(QVariant::fromValue(QDBusObjectPath("/net/tessark/BenchBare/1"))));
        // No client stays: the reply is sent from the event loop, then the service ends.
        QTimer::singleShot(100, qApp, &QCoreApplication::quit);
        return true;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    Factory factory;
    if (!bus.registerVirtualObject(QStringLiteral("/net/tessark/BenchBare"), &factory)
        || !bus.registerService(QStringLiteral("net.tessark.BenchBare")))
        return 1;
    return QCoreApplication::exec();
}
