/*
 * Makes automation objects, keeps them by object path and ties each to the bus client that asked
 * for it. A watcher reports clients that leave, and their objects then take the same path as an
 * explicit release. Each release tells the server, which may end the process after the last one.
 */
#include "editorlink/ClassFactory.h"

#include "CTessarkAdaptor.h"
#include "editorlink/AutomationObject.h"
#include "editorlink/AutomationServer.h"
#include "editorlink/Properties.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace tessark::editorlink {

ClassFactory::ClassFactory(AutomationServer& server)
    : m_server(server)
    , m_owners(QString(), server.bus(), QDBusServiceWatcher::WatchForUnregistration)
{
    connect(&m_owners, &QDBusServiceWatcher::serviceUnregistered, this, &ClassFactory::ownerLeft);
}

ClassFactory::~ClassFactory()
{
    // Deleted directly and without objectReleased(), since the server is itself being destroyed.
    for (auto& [path, object] : m_objects) {
        m_server.bus().unregisterObject(path);
        delete object;
    }
}

QDBusObjectPath ClassFactory::CreateInstance()
{
    const QString owner = calledFromDBus() ? message().service() : QString();
    // The number only goes up, so the first path ends in 1, the next in 2, and a released path is
    // not handed out again.
    const QString path = kObjectPathPrefix + QString::number(m_next++);
    auto* object = new AutomationObject(m_server, path, owner);
    new CTessarkAdaptor(object);
    new PropertiesAdaptor(object);
    m_server.bus().registerObject(path, object, QDBusConnection::ExportAdaptors);
    // Asked before the new object enters the map, which would otherwise count as one the owner
    // already has.
    const bool firstOfOwner = !ownsAny(owner);
    m_objects.emplace(path, object);
    if (firstOfOwner && !owner.isEmpty()) {
        m_owners.addWatchedService(owner);
        // A client gone before the watch stood would keep its objects for ever. Asked after the
        // watch, the bus answers in order; the answer is not waited for.
        auto* asked = new QDBusPendingCallWatcher(
            m_server.bus().interface()->asyncCall(QStringLiteral("NameHasOwner"), owner), this);
        connect(
            asked, &QDBusPendingCallWatcher::finished, this, [this, owner](QDBusPendingCallWatcher* call) {
                const QDBusPendingReply<bool> there = *call;
                call->deleteLater();
                // A failed query proves nothing about the client, so its objects stay.
                if (there.isValid() && !there.value())
                    ownerLeft(owner);
            });
    }
    m_server.objectMade();
    return QDBusObjectPath(path);
}

AutomationObject* ClassFactory::object(const QString& path) const
{
    const auto it = m_objects.find(path);
    return it == m_objects.end() ? nullptr : it->second;
}

bool ClassFactory::ownsAny(const QString& owner) const
{
    for (const auto& [path, object] : m_objects)
        if (object->owner() == owner)
            return true;
    return false;
}

void ClassFactory::release(AutomationObject* object)
{
    const auto it = m_objects.find(object->path());
    // A second release before the deferred deletion ends here, and the server is not told twice.
    if (it == m_objects.end())
        return;
    const QString owner = object->owner();
    m_server.bus().unregisterObject(object->path());
    m_objects.erase(it);
    // Release() itself may be running on it: its reply goes out first.
    object->deleteLater();
    // The object has left the map by now, so the watch ends with the owner's last one.
    if (!owner.isEmpty() && !ownsAny(owner))
        m_owners.removeWatchedService(owner);
    m_server.objectReleased();
}

void ClassFactory::ownerLeft(const QString& owner)
{
    // Collected first, because release() erases from the map and would invalidate the loop's
    // iterator.
    std::vector<AutomationObject*> left;
    for (const auto& [path, object] : m_objects)
        if (object->owner() == owner)
            left.push_back(object);
    for (AutomationObject* object : left)
        release(object);
}

} // namespace tessark::editorlink
