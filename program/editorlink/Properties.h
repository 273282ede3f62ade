#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusVariant>
#include <QVariantMap>

namespace tessark::editorlink {

class AutomationObject;

// org.freedesktop.DBus.Properties of a AutomationObject object, served by the object itself rather than
// by QtDBus, so that a value of the wrong type or size is refused with InvalidArgs.
class PropertiesAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.DBus.Properties")
    // The bus's own description of the interface stands already; no second one.
    Q_CLASSINFO("D-Bus Introspection", "")
public:
    explicit PropertiesAdaptor(AutomationObject* object);

public slots:
    QDBusVariant Get(const QString& interface, const QString& name);
    QVariantMap GetAll(const QString& interface);
    void Set(const QString& interface, const QString& name, const QDBusVariant& value);

private:
    AutomationObject* m_object;
};

} // namespace tessark::editorlink
