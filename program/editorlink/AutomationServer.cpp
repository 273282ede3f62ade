/*
 * Puts the class factory and the talk-back source on one bus under one name and decides when the
 * process may end. start() publishes the factory, and objects made through it report back by
 * objectMade() and objectReleased(). Talk-back text arrives by signal and goes on to the source,
 * which is created on first use. A held start runs once, from the timer, the first object or the
 * first box, whichever comes first. Releases and closed boxes both lead to endIfUnused().
 */
#include "editorlink/AutomationServer.h"

#include "ClassFactoryAdaptor.h"
#include "DdeAdaptor.h"
#include "editorlink/ClassFactory.h"
#include "editorlink/TalkBackSource.h"
#include "shell/EditorCommands.h"
#include "shell/TalkBack.h"

#include <QDBusConnectionInterface>
#include <QTimer>

#include <utility>

namespace tessark::editorlink {

AutomationServer::AutomationServer(shell::EditorCommands& program, QDBusConnection bus,
    bool startedForAutomation, std::function<void()> endProcess)
    : m_program(program)
    , m_bus(std::move(bus))
    , m_automation(startedForAutomation)
    , m_endProcess(std::move(endProcess))
    , m_factory(std::make_unique<ClassFactory>(*this))
{
    new ClassFactoryAdaptor(m_factory.get());
    // The first changed text creates the source even when no client has linked yet.
    connect(&m_program.talkBack(), &shell::TalkBack::changed, this,
        [this](const QString& text) { talkBackSource().send(text); });
    // A call answered by the bus comes back behind everything sent before it.
    connect(&m_program.talkBack(), &shell::TalkBack::settling, this, [this] {
        if (m_serving && m_dde && !m_dde->linkedClients().isEmpty())
            m_bus.interface()->serviceOwner(kServiceName);
    });
}

AutomationServer::~AutomationServer()
{
    // Runs while the factory and the source still exist, as members are destroyed only after this
    // body.
    if (m_serving) {
        m_bus.unregisterObject(kDdePath);
        m_bus.unregisterObject(kFactoryPath);
        m_bus.unregisterService(kServiceName);
    }
}

bool AutomationServer::start()
{
    if (m_serving)
        return true;
    if (!m_bus.isConnected())
        return false;
    // The object goes on the bus before the name, so a client that sees the name appear already
    // finds the factory there.
    if (!m_bus.registerObject(kFactoryPath, m_factory.get(), QDBusConnection::ExportAdaptors))
        return false;
    // A Vantrel started by the user takes the name only when it is free; a second one runs on
    // without the editor link.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> claimed
        = m_bus.interface()->registerService(kServiceName, QDBusConnectionInterface::DontQueueService,
            QDBusConnectionInterface::DontAllowReplacement);
    if (!claimed.isValid() || claimed.value() != QDBusConnectionInterface::ServiceRegistered) {
        m_bus.unregisterObject(kFactoryPath);
        if (m_automation)
            qWarning("vantrel: the bus name %s is taken", qUtf8Printable(kServiceName));
        else
            qWarning("vantrel: another Vantrel serves the editor link (%s); this one runs without it",
                qUtf8Printable(kServiceName));
        return false;
    }
    m_serving = true;
    // A text that changed before start() has already created the source without registering it;
    // that is made up for here.
    if (m_dde)
        m_bus.registerObject(kDdePath, m_dde.get(), QDBusConnection::ExportAdaptors);
    m_bus.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
        QStringLiteral("org.freedesktop.DBus.Local"), QStringLiteral("Disconnected"), this,
        SLOT(busDisconnected()));
    return true;
}

TalkBackSource& AutomationServer::talkBackSource()
{
    if (!m_dde) {
        m_dde = std::make_unique<TalkBackSource>(*this, m_program.talkBack());
        new DdeAdaptor(m_dde.get());
        if (m_serving)
            m_bus.registerObject(kDdePath, m_dde.get(), QDBusConnection::ExportAdaptors);
    }
    return *m_dde;
}

void AutomationServer::afterFirstCall(std::function<void()> then, int latestMs)
{
    m_pendingStart = std::move(then);
    QTimer::singleShot(latestMs, this, &AutomationServer::runPendingStart);
}

void AutomationServer::objectMade()
{
    if (m_pendingStart)
        // Queued: the factory's answer goes out first.
        QMetaObject::invokeMethod(this, &AutomationServer::runPendingStart, Qt::QueuedConnection);
}

void AutomationServer::runPendingStart()
{
    // The member is emptied before the function runs, so the later timer, a queued call or a call
    // from inside the function finds nothing to do.
    if (m_pendingStart)
        std::exchange(m_pendingStart, {})();
}

void AutomationServer::showBox(const QString& text, QMessageBox::Icon icon, std::function<void()> then)
{
    runPendingStart();
    ++m_boxes;
    m_program.presenter().post(text,
        icon == QMessageBox::Warning ? dialogs::Style::Exclamation : dialogs::Style::Plain,
        [this, then = std::move(then)] {
            // The box stops counting before `then` runs, and the end is considered only
            // afterwards, so an answer sent from `then` goes out first.
            --m_boxes;
            then();
            endIfUnused();
        });
}

void AutomationServer::reply(const QDBusMessage& call, const QVariantList& arguments)
{
    // A default-constructed message, as held for a call made outside the bus, is not a method call
    // and is dropped here.
    if (call.type() != QDBusMessage::MethodCallMessage)
        return;
    QDBusMessage answer = call.createReply(arguments);
    m_bus.send(answer);
}

void AutomationServer::objectReleased()
{
    // With two objects, the first release leaves a count of 1 and false; the second leaves 0 and
    // true.
    m_allReleased = m_factory->count() == 0;
    endIfUnused();
}

// A Vantrel that only the editor started and that never showed a window goes when its last
// object does.
void AutomationServer::endIfUnused()
{
    // The count alone would not do: it is also 0 before any object was made, when closing a box
    // must not end the process.
    if (m_automation && m_allReleased && m_factory->count() == 0 && !m_program.windowShown()
        && m_boxes == 0) {
        // Cleared so that a box closing later does not queue a second end; the queued call lets
        // the current release finish first.
        m_allReleased = false;
        QMetaObject::invokeMethod(
            this, [this] { m_endProcess(); }, Qt::QueuedConnection);
    }
}

void AutomationServer::busDisconnected()
{
    if (m_automation) {
        m_endProcess();
        return;
    }
    // The window stays; only the editor cannot reach it any more.
    m_serving = false;
    qWarning("vantrel: the session bus closed the connection; the editor link is gone until Vantrel is "
             "started again");
}

} // namespace tessark::editorlink
