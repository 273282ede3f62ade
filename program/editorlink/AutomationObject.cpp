#include "AutomationObject.h"

#include "AutomationServer.h"
#include "BuildCommands.h"
#include "ClassFactory.h"
#include "TalkBackSource.h"
#include "Failure.h"
#include "Limits.h"
#include "Vantrel.h"
#include "EditorCommands.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMetaType>
#include <QFileInfo>

namespace tessark::editorlink {

namespace {

const QString kExeName = QStringLiteral("quake3.exe");
const QString kInterface = QStringLiteral("net.tessark.Vantrel.CTessark");
const char* const kProperties[]
    = { "strQ3path", "strQ3pathLen", "strQ3pathNoFile", "gamepath", "mapname", "basepath", "toolspath" };

bool isProperty(const QString& name)
{
    for (const char* p : kProperties)
        if (name == QLatin1String(p))
            return true;
    return false;
}

// The D-Bus type of a value as it arrived, for the message that refuses it.
QString signatureOf(const QVariant& value)
{
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        return value.value<QDBusArgument>().currentSignature();
    const char* signature = QDBusMetaType::typeToSignature(value.metaType());
    return signature ? QString::fromLatin1(signature) : QString::fromLatin1(value.typeName());
}

QString mainKey(shell::Vantrel& app, const char* key)
{
    return app.store().getSetting(QStringLiteral("MAIN"), QString::fromLatin1(key), QString());
}

// Present as a file, whatever its permission bits; a folder of that name does not count.
bool fileThere(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

} // namespace

AutomationObject::AutomationObject(AutomationServer& server, QString path, QString owner)
    : m_server(server)
    , m_path(std::move(path))
    , m_owner(std::move(owner))
{
}

bool AutomationObject::refuse(QDBusError::ErrorType type, const QString& text)
{
    if (!calledFromDBus())
        throw Failure(text);
    sendErrorReply(type, text);
    return true;
}

bool AutomationObject::refuseLong(const char* method, std::initializer_list<std::pair<const char*, const QString*>> arguments)
{
    for (const auto& [name, text] : arguments)
        if (const auto why = tooLong(QStringLiteral("The argument %1 of %2").arg(QLatin1String(name), QLatin1String(method)), *text))
            return refuse(QDBusError::InvalidArgs, *why);
    return false;
}

bool AutomationObject::refuseInterface(const QString& interface)
{
    if (interface.isEmpty() || interface == kInterface)
        return false;
    return refuse(QDBusError::UnknownInterface, QStringLiteral("%1 has no interface %2").arg(m_path, interface));
}

QVariant AutomationObject::propertyGet(const QString& interface, const QString& name)
{
    if (refuseInterface(interface))
        return QString();
    if (!isProperty(name)) {
        refuse(QDBusError::UnknownProperty, QStringLiteral("%1 has no property %2").arg(kInterface, name));
        return QString();
    }
    return property(name.toLatin1().constData());
}

QVariantMap AutomationObject::propertyGetAll(const QString& interface)
{
    QVariantMap all;
    if (refuseInterface(interface))
        return all;
    for (const char* name : kProperties)
        all.insert(QLatin1String(name), property(name));
    return all;
}

void AutomationObject::propertySet(const QString& interface, const QString& name, const QVariant& value)
{
    if (refuseInterface(interface))
        return;
    if (!isProperty(name)) {
        refuse(QDBusError::UnknownProperty, QStringLiteral("%1 has no property %2").arg(kInterface, name));
        return;
    }
    if (value.userType() != QMetaType::QString) {
        refuse(QDBusError::InvalidArgs,
            QStringLiteral("The property %1 is a string (type s); a value of type %2 cannot be set").arg(name, signatureOf(value)));
        return;
    }
    if (const auto why = tooLong(QStringLiteral("The property %1").arg(name), value.toString())) {
        refuse(QDBusError::InvalidArgs, *why);
        return;
    }
    setProperty(name.toLatin1().constData(), value);
}

QDBusMessage AutomationObject::holdReply()
{
    if (!calledFromDBus())
        return {};
    setDelayedReply(true);
    return message();
}

void AutomationObject::RadiantSettings(const QString& gamepath, const QString& basepath, const QString& toolspath)
{
    if (refuseLong("RadiantSettings", { { "gamepath", &gamepath }, { "basepath", &basepath }, { "toolspath", &toolspath } }))
        return;
    shell::Vantrel& app = m_server.app();
    shell::SharedStrings next = app.shared;
    try {
        const QString storedGame = mainKey(app, "Quake3path");
        if (storedGame.isEmpty()) {
            m_strQ3path = gamepath;
            const qsizetype folderLength = m_strQ3path.size() - kExeName.size();
            m_strQ3pathLen = QString::number(folderLength);
            if (folderLength < 0)
                throw std::invalid_argument("game path");
            next.GamePath = m_strQ3path.left(folderLength);
            next.GameExePath = gamepath;
        } else {
            next.GamePath = storedGame;
            next.GameExePath = storedGame + kExeName;
        }
        const QString storedQ3map = mainKey(app, "Q3map.exe");
        next.Q3mapPath = storedQ3map.isEmpty() ? toolspath + QStringLiteral("q3map.exe") : storedQ3map;
        const QString storedBspc = mainKey(app, "Bspc.exe");
        next.BspcPath = storedBspc.isEmpty() ? toolspath + QStringLiteral("bspc.exe") : storedBspc;
    } catch (const std::invalid_argument&) {
        const QString text
            = QStringLiteral("Invalid procedure call or argument: the game path \"%1\" is shorter "
                             "than the %2 characters of \"%3\"")
                  .arg(gamepath)
                  .arg(kExeName.size())
                  .arg(kExeName);
        if (!calledFromDBus())
            throw Failure(text);
        sendErrorReply(QDBusError::InvalidArgs, text);
        return;
    } catch (const Failure& f) {
        if (!calledFromDBus())
            throw;
        sendErrorReply(QDBusError::Failed, f.message());
        return;
    }
    // The answer is known now; the paths change once no box's loop is running, so that they do
    // not change under whatever showed the box.
    app.presenter().whenNoBoxLoop([&app, next] {
        app.shared.GamePath = next.GamePath;
        app.shared.GameExePath = next.GameExePath;
        app.shared.Q3mapPath = next.Q3mapPath;
        app.shared.BspcPath = next.BspcPath;
        app.builds().compilerPathKnown();
    });
}

void AutomationObject::DispatchBSPCommand(const QString& message, const QString& mapname)
{
    if (refuseLong("DispatchBSPCommand", { { "message", &message }, { "mapname", &mapname } }))
        return;
    dialogs::Presenter& presenter = m_server.app().presenter();
    if (!presenter.inBoxLoop()) {
        runCommand(m_server, message, mapname, [this] { return holdReply(); });
        return;
    }
    // A box's own loop is running: the command waits for its end, and the caller, who gets
    // nothing back from a command, is answered now.
    presenter.whenNoBoxLoop([&server = m_server, message, mapname] {
        runCommand(server, message, mapname, [] { return QDBusMessage(); });
    });
}

void AutomationObject::runCommand(AutomationServer& server, const QString& message, const QString& mapname,
    const std::function<QDBusMessage()>& holdReply)
{
    shell::Vantrel& app = server.app();
    shell::SharedStrings& s = app.shared;
    // No box of a command waits: each is shown in its turn, and the call is answered meanwhile.
    const dialogs::Presenter::Deferral deferred(app.presenter());
    try {
        server.talkBackSource();

        const bool exeNamed = s.GameExePath == s.GamePath + kExeName;
        const bool exeThere = exeNamed && fileThere(s.GameExePath);
        const bool toolsThere = exeThere && fileThere(s.Q3mapPath) && fileThere(s.BspcPath);
        if (toolsThere) {
            if (message == QLatin1String("Open Tessark")) {
                s.EditorMapName = mapname;
                EditorCommands::OpenFromEditor(app);
            } else if (message == QLatin1String("Build Map")) {
                s.EditorMapName = mapname;
                EditorCommands::BuildFromEditor(app);
            }
            return;
        }

        if (exeThere) {
            s.Q3mapPath.clear();
            s.BspcPath.clear();
        }
        s.EditorMapName = mapname;
        shell::MainWindow& f = app.mainWindow();
        f.mapList->setFileName(mapname);
        f.loadLastMap->setVisible(false);
        app.setMainCaption(EditorCommands::kEditorCaption + f.mapList->fileName());
        app.mainWindowChild().hide();
        EditorCommands::showSettingsDialog(app);
    } catch (const std::exception&) {
        recover(server, holdReply);
    }
}

// The start-up's preparation as a start by the user does it, without the last map; when that
// fails too, the start-up's own recovery with a box the caller waits for.
void AutomationObject::recover(AutomationServer& server, const std::function<QDBusMessage()>& holdReply)
{
    shell::Vantrel& app = server.app();
    QString cause;
    try {
        app.loadAndPrepare();
        app.mainWindow().loadLastMap->setVisible(false);
        app.showMainWindow();
        return;
    } catch (const Failure& f) {
        cause = f.message();
    } catch (const std::exception& e) {
        cause = QString::fromLocal8Bit(e.what());
    }
    const QString text = app.discardSettings(cause);
    const QDBusMessage call = holdReply();
    server.showBox(text, QMessageBox::Warning, [&server, &app, call] {
        EditorCommands::showSettingsDialog(app);
        server.reply(call);
    });
}

void AutomationObject::Ping() { }

void AutomationObject::DoDDE()
{
    shell::Vantrel& app = m_server.app();
    app.presenter().whenNoBoxLoop([&app] { app.talkBack().set(QStringLiteral("Pointfile")); });
}

short AutomationObject::EndListen(short status)
{
    const QDBusMessage call = holdReply();
    AutomationServer& server = m_server;
    server.showBox(
        QStringLiteral("EndListen called, status = %1 (0: ok, 1: no connection, 2: error)").arg(status),
        QMessageBox::NoIcon, [&server, call, status] {
            server.app().talkBack().set(QStringLiteral("TriggerSleep"));
            server.reply(call, { QVariant::fromValue(qint16(status)) });
        });
    return status;
}

void AutomationObject::Release()
{
    // Only the client that holds the reference gives it back; its leaving the bus does too.
    if (calledFromDBus() && message().service() != m_owner) {
        sendErrorReply(QDBusError::AccessDenied,
            QStringLiteral("%1 belongs to the client that created it; only that client releases it").arg(m_path));
        return;
    }
    m_server.factory().release(this);
}

} // namespace tessark::editorlink
