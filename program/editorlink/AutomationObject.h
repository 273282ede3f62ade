#pragma once

#include <QDBusContext>
#include <QDBusError>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <initializer_list>
#include <utility>

namespace tessark::editorlink {

class AutomationServer;

// The automation class. Its seven properties are the object's own storage; its methods ask the
// program through its EditorCommands.
class AutomationObject : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_PROPERTY(QString strQ3path MEMBER m_strQ3path)
    Q_PROPERTY(QString strQ3pathLen MEMBER m_strQ3pathLen)
    Q_PROPERTY(QString strQ3pathNoFile MEMBER m_strQ3pathNoFile)
    Q_PROPERTY(QString gamepath MEMBER m_gamepath)
    Q_PROPERTY(QString mapname MEMBER m_mapname)
    Q_PROPERTY(QString basepath MEMBER m_basepath)
    Q_PROPERTY(QString toolspath MEMBER m_toolspath)
public:
    AutomationObject(AutomationServer& server, QString path, QString owner);

    const QString& path() const { return m_path; }
    const QString& owner() const { return m_owner; }

    void RadiantSettings(const QString& gamepath, const QString& basepath, const QString& toolspath);
    void DispatchBSPCommand(const QString& message, const QString& mapname);
    void Ping();
    void DoDDE();
    short EndListen(short status);
    void Release();
    // DispatchBSPCommand after the program took the profile's setting.
    void DispatchBSPCommandWithProfile(
        const QString& message, const QString& mapname, const QString& profile);

    // org.freedesktop.DBus.Properties, through PropertiesAdaptor: only the seven texts, each of
    // at most 64 KiB.
    QVariant propertyGet(const QString& interface, const QString& name);
    QVariantMap propertyGetAll(const QString& interface);
    void propertySet(const QString& interface, const QString& name, const QVariant& value);

private:
    // Answers the call being served with an error (throws Failure outside a bus call); true.
    bool refuse(QDBusError::ErrorType type, const QString& text);
    bool refuseLong(
        const char* method, std::initializer_list<std::pair<const char*, const QString*>> arguments);
    bool refuseInterface(const QString& interface);
    // The command itself; `holdReply` holds back the answer of the call being served, if any.
    static void runCommand(AutomationServer& server, const QString& message, const QString& mapname,
        const std::function<QDBusMessage()>& holdReply);
    static void recover(AutomationServer& server, const std::function<QDBusMessage()>& holdReply);
    // The call being served, its reply held back; an empty message outside a bus call.
    QDBusMessage holdReply();

    AutomationServer& m_server;
    QString m_path;
    QString m_owner;
    QString m_strQ3path, m_strQ3pathLen, m_strQ3pathNoFile, m_gamepath, m_mapname, m_basepath, m_toolspath;
};

} // namespace tessark::editorlink
