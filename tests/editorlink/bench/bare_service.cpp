// The floor of a cold activation, for editorlink_bench: a bare QtDBus service that owns its
// name, answers the first ClassFactory.CreateInstance with an object path, and ends soon after.
// Built with TESSARK_BARE_WIDGETS it is a Qt Widgets program, as Vantrel is: the floor. Without,
// a QCoreApplication, which the bench shows beside it.
#ifdef TESSARK_BARE_WIDGETS
#include <QApplication>
#endif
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
#ifdef TESSARK_BARE_WIDGETS
    QApplication app(argc, argv);
    const QString name = QStringLiteral("net.tessark.BenchBareWidgets");
#else
    QCoreApplication app(argc, argv);
    const QString name = QStringLiteral("net.tessark.BenchBare");
#endif
    QDBusConnection bus = QDBusConnection::sessionBus();
    Factory factory;
    if (!bus.registerVirtualObject(QStringLiteral("/net/tessark/BenchBare"), &factory)
        || !bus.registerService(name))
        return 1;
    return QCoreApplication::exec();
}
