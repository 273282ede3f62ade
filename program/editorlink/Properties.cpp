/*
 * Passes the standard property calls on to the automation object, wrapping and unwrapping the bus
 * variant on the way.
 */
#include "editorlink/Properties.h"

#include "editorlink/AutomationObject.h"

namespace tessark::editorlink {

// The object is also the Qt parent and deletes this adaptor, so the pointer stays valid.
PropertiesAdaptor::PropertiesAdaptor(AutomationObject* object)
    : QDBusAbstractAdaptor(object)
    , m_object(object)
{
}

QDBusVariant PropertiesAdaptor::Get(const QString& interface, const QString& name)
{
    return QDBusVariant(m_object->propertyGet(interface, name));
}

QVariantMap PropertiesAdaptor::GetAll(const QString& interface)
{
    return m_object->propertyGetAll(interface);
}

void PropertiesAdaptor::Set(const QString& interface, const QString& name, const QDBusVariant& value)
{
    m_object->propertySet(interface, name, value.variant());
}

} // namespace tessark::editorlink
