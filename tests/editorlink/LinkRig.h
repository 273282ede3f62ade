/*
 * Runs the program and its D-Bus server on a private bus and plays the clients that call it, all
 * in one process. A test calls startLink(), then uses plugin or further clients to create an
 * object and call it by its path. Server and clients share a thread, so calls are sent
 * asynchronously and awaited with the event loop running; a blocking call would keep the server
 * from answering. Connection names come from one running number, because Qt returns the existing
 * connection when a name is used again.
 */
#pragma once

// The program with its editor link on a private bus, and clients that call it as the plug-in does.

#include "BusNames.h"
#include "Fakes.h"
#include "QtPrivateBus.h"
#include "editorlink/AutomationServer.h"
#include "editorlink/ClassFactory.h"
#include "editorlink/TalkBackSource.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

namespace tessark::testing {

inline const QString kObjectInterface = QString::fromLatin1(vantrelbus::kObjectInterface);
inline const QString kFactoryInterface = QString::fromLatin1(vantrelbus::kFactoryInterface);
inline const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

// One connection to the bus, as one client process would have.
class Client {
public:
    Client(const QString& address, const QString& name)
        : m_name(name)
        , m_bus(QDBusConnection::connectToBus(address, name))
    {
    }
    ~Client() { leave(); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    QDBusConnection& bus() { return m_bus; }
    // Drops the client from the bus as if its process had ended. A second call does nothing, so a
    // test may call it early and the destructor can still run it.
    void leave()
    {
        if (!m_bus.isConnected())
            return;
        // The connection closes with its last handle.
        m_bus = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(m_name);
    }

    // Sends the call and returns at once, so a test can act while the answer is pending, for
    // example close a message box the call has opened. Pass the result to finish() for the reply.
    QDBusPendingCall start(
        const QString& path, const QString& iface, const QString& method, const QVariantList& args = {})
    {
        QDBusMessage m = QDBusMessage::createMethodCall(editorlink::kServiceName, path, iface, method);
        m.setArguments(args);
        return m_bus.asyncCall(m, 20000);
    }
    static QDBusMessage finish(QDBusPendingCall pending)
    {
        // Waiting runs the event loop, which also lets the server handle the call. The outcome is
        // ignored because the reply's type tells it: without an answer it is not a ReplyMessage,
        // so check with succeeded().
        static_cast<void>(QTest::qWaitFor([&] { return pending.isFinished(); }, 20000));
        return pending.reply();
    }
    QDBusMessage call(
        const QString& path, const QString& iface, const QString& method, const QVariantList& args = {})
    {
        return finish(start(path, iface, method, args));
    }
    QString create()
    {
        const QDBusMessage r
            = call(editorlink::kFactoryPath, kFactoryInterface, QStringLiteral("CreateInstance"));
        // Empty means no object was made. An error reply may carry its text as an argument, but
        // that is no object path and also ends as an empty string.
        return r.arguments().isEmpty() ? QString() : r.arguments().first().value<QDBusObjectPath>().path();
    }
    QDBusMessage object(const QString& path, const char* method, const QVariantList& args = {})
    {
        return call(path, kObjectInterface, QString::fromLatin1(method), args);
    }
    QDBusMessage setProperty(const QString& path, const QString& name, const QString& value)
    {
        // The standard Set method takes a variant as its third argument, so the string is wrapped
        // in QDBusVariant; a bare string would give the call another signature.
        return call(path, kProperties, QStringLiteral("Set"),
            { kObjectInterface, name, QVariant::fromValue(QDBusVariant(value)) });
    }
    QString property(const QString& path, const QString& name)
    {
        const QDBusMessage r = call(path, kProperties, QStringLiteral("Get"), { kObjectInterface, name });
        // A Get reply holds a variant around the value, hence the two steps to unwrap it. A
        // failure comes back as text with the error's name, so a comparison in a test shows the
        // reason.
        return r.type() == QDBusMessage::ReplyMessage
            ? r.arguments().first().value<QDBusVariant>().variant().toString()
            : QStringLiteral("<error %1>").arg(r.errorName());
    }

private:
    QString m_name;
    QDBusConnection m_bus;
};

inline bool succeeded(const QDBusMessage& reply)
{
    return reply.type() == QDBusMessage::ReplyMessage;
}

// The message boxes a user would see now.
inline QList<QMessageBox*> openBoxes()
{
    QList<QMessageBox*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
            out << box;
    return out;
}

inline QMessageBox* waitForBox()
{
    // Runs the event loop for up to 10 seconds so that a pending call can open its box. The result
    // is null if none appears, and callers must check that before clickOk().
    static_cast<void>(QTest::qWaitFor([] { return !openBoxes().isEmpty(); }, 10000));
    const auto boxes = openBoxes();
    return boxes.isEmpty() ? nullptr : boxes.last();
}

// Closes a box as a user does: with its OK button.
inline void clickOk(QMessageBox* box)
{
    box->button(QMessageBox::Ok)->click();
}

// Members are initialised in the order they stand: the bus must run and serverName must be set
// before serverBus connects. Keep that order when adding fields.
struct LinkRig : Rig {
    static inline int s_serial = 0;
    // How long a Vantrel the bus started waits for a first call before it makes its windows anyway.
    static constexpr int kLatestStartMs = 250;
    std::function<void()> beforeAutomationStart; // what a test looks at just before that
    QtPrivateBus bus { QStringLiteral(TESSARK_BUS_CONFIG) };
    QString serverName = QStringLiteral("vantrel-%1").arg(++s_serial);
    QDBusConnection serverBus = QDBusConnection::connectToBus(bus.address(), serverName);
    int endRequests = 0;
    std::unique_ptr<editorlink::AutomationServer> server;
    std::unique_ptr<Client> plugin;

    ~LinkRig()
    {
        // The server goes before the program because it was given the program's editor commands.
        // The named connection is closed last, when nothing uses it any more.
        plugin.reset();
        server.reset();
        app.reset();
        QDBusConnection::disconnectFromBus(serverName);
    }
    // The program as main() puts it together; `boxes` replaces the recording presenter.
    shell::Vantrel& startLink(bool automation = true, dialogs::Presenter* boxes = nullptr)
    {
        // The program must exist before the server, which takes its editor commands. It is not
        // started yet: how and when that happens is decided below.
        app = std::make_unique<shell::Vantrel>(shell::Services { *store, launcher, boxes ? *boxes : presenter,
            chooser, [this] { ++ended; }, {}, programFolder, findInstalled });
        server = std::make_unique<editorlink::AutomationServer>(
            app->editorCommands(), serverBus, automation, [this] { ++endRequests; });
        server->start();
        // When started for automation and serving on the bus, the program's start waits for a
        // first call, or for kLatestStartMs if none comes. In the other cases it starts at once,
        // so its windows do not depend on a client.
        if (automation && server->serving())
            server->afterFirstCall(
                [this] {
                    if (beforeAutomationStart)
                        beforeAutomationStart();
                    app->start(true);
                },
                kLatestStartMs);
        else
            app->start(automation);
        plugin = newClient();
        return *app;
    }
    std::unique_ptr<Client> newClient()
    {
        return std::make_unique<Client>(bus.address(), QStringLiteral("client-%1").arg(++s_serial));
    }
    // The tools the four path checks look for, in the game folder.
    void touchTools()
    {
        for (const char* name : { "quake3.exe", "q3map.exe", "bspc.exe" })
            touch(game + QString::fromLatin1(name));
    }
    void sendEditorPaths(const QString& object)
    {
        // Waits for the call to end but drops the reply. A test that needs to know whether the
        // paths were accepted should call object() itself.
        plugin->object(object, "RadiantSettings", { game + "quake3.exe", QString("baseq3"), game });
    }
};

} // namespace tessark::testing
