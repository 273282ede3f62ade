#pragma once

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QObject>

#include <map>

namespace tessark::editorlink {

class AutomationServer;
class AutomationObject;

// Creates AutomationObject objects for the clients on the bus. Each object belongs to the client that
// created it and lives until that client releases it or leaves the bus.
class ClassFactory : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    explicit ClassFactory(AutomationServer& server);
    ~ClassFactory() override;

    // Over the bus: a new object with empty properties, owned by the caller.
    QDBusObjectPath CreateInstance();

    void release(AutomationObject* object);
    int count() const { return int(m_objects.size()); }
    AutomationObject* object(const QString& path) const;

private:
    void ownerLeft(const QString& owner);
    bool ownsAny(const QString& owner) const;

    AutomationServer& m_server;
    QDBusServiceWatcher m_owners;
    quint64 m_next = 1;
    std::map<QString, AutomationObject*> m_objects; // by object path
};

} // namespace tessark::editorlink
