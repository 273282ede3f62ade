#include "editorlink/AutomationObject.h"

#include "common/Failure.h"
#include "editorlink/AutomationServer.h"
#include "editorlink/ClassFactory.h"
#include "editorlink/EditorTools.h"
#include "editorlink/Limits.h"
#include "editorlink/TalkBackSource.h"
#include "games/InstalledGames.h"
#include "shell/EditorCommands.h"
#include "shell/TalkBack.h"

#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMetaType>
#include <QFileInfo>

namespace tessark::editorlink {

namespace {

const QString kExeName = QStringLiteral("quake3.exe");
namespace names = busnames::ctessark;

const QString kInterface = QString::fromLatin1(names::kInterface);
const char* const kProperties[] = { names::kStrQ3path, names::kStrQ3pathLen, names::kStrQ3pathNoFile,
    names::kGamepath, names::kMapname, names::kBasepath, names::kToolspath };

// Keeps property() and setProperty() to the listed names. Without it a client could read QObject's
// own objectName, and setting an unknown name would create a dynamic property.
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
    // A compound value arrives still packed in a QDBusArgument, which knows its own signature; for
    // a plain value the signature comes from its Qt type.
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        return value.value<QDBusArgument>().currentSignature();
    const char* signature = QDBusMetaType::typeToSignature(value.metaType());
    return signature ? QString::fromLatin1(signature) : QString::fromLatin1(value.typeName());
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

// The true result lets a check end with return refuse(...), and its caller must then leave without
// doing the work, because the call has had its answer.
bool AutomationObject::refuse(QDBusError::ErrorType type, const QString& text)
{
    if (!calledFromDBus())
        throw Failure(text);
    sendErrorReply(type, text);
    return true;
}

bool AutomationObject::refuseLong(
    const char* method, std::initializer_list<std::pair<const char*, const QString*>> arguments)
{
    for (const auto& [name, text] : arguments)
        if (const auto why
            = tooLong(QStringLiteral("The argument %1 of %2").arg(QLatin1String(name), QLatin1String(method)),
                *text)) {
            releaseRefusedMemory();
            return refuse(QDBusError::InvalidArgs, *why);
        }
    return false;
}

bool AutomationObject::refuseInterface(const QString& interface)
{
    if (interface.isEmpty() || interface == kInterface)
        return false;
    return refuse(
        QDBusError::UnknownInterface, QStringLiteral("%1 has no interface %2").arg(m_path, interface));
}

QVariant AutomationObject::propertyGet(const QString& interface, const QString& name)
{
    if (refuseInterface(interface))
        return QString();
    if (!isProperty(name)) {
        refuse(QDBusError::UnknownProperty, QStringLiteral("%1 has no property %2").arg(kInterface, name));
        // Not sent to a bus caller, who already has the error; sendErrorReply turns off the
        // automatic reply.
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
    // The type must match exactly, with no conversion: the number 5 is refused although QVariant
    // could turn it into the text 5.
    if (value.userType() != QMetaType::QString) {
        refuse(QDBusError::InvalidArgs,
            QStringLiteral("The property %1 is a string (type s); a value of type %2 cannot be set")
                .arg(name, signatureOf(value)));
        return;
    }
    if (const auto why = tooLong(QStringLiteral("The property %1").arg(name), value.toString())) {
        releaseRefusedMemory();
        refuse(QDBusError::InvalidArgs, *why);
        return;
    }
    setProperty(name.toLatin1().constData(), value);
}

// message() is valid only while the call is being served, so a later answer needs this copy, and
// somebody must pass it to AutomationServer::reply or the caller waits until its timeout.
QDBusMessage AutomationObject::holdReply()
{
    if (!calledFromDBus())
        return {};
    setDelayedReply(true);
    return message();
}

void AutomationObject::RadiantSettings(
    const QString& gamepath, const QString& basepath, const QString& toolspath)
{
    if (refuseLong(names::kRadiantSettings,
            { { "gamepath", &gamepath }, { "basepath", &basepath }, { "toolspath", &toolspath } }))
        return;
    m_server.runPendingStart();
    shell::EditorCommands& program = m_server.program();
    shell::ToolPaths next;
    try {
        const shell::ToolPaths stored = program.storedPaths();
        if (stored.game.isEmpty()) {
            m_strQ3path = gamepath;
            const qsizetype folderLength = m_strQ3path.size() - kExeName.size();
            m_strQ3pathLen = QString::number(folderLength);
            if (folderLength < 0) {
                refuse(QDBusError::InvalidArgs,
                    QStringLiteral("Invalid procedure call or argument: the game path \"%1\" is shorter "
                                   "than the %2 characters of \"%3\"")
                        .arg(gamepath)
                        .arg(kExeName.size())
                        .arg(kExeName));
                return;
            }
            next.game = m_strQ3path.left(folderLength);
            next.gameExe = gamepath;
            // An editor that reads the installed game's data names that read-only folder; the
            // player's own folder is where the maps and the script go.
            const platform::GameFolders folders
                = platform::writableGameFolders(next.game, platform::realFileSystem());
            next.game = folders.game;
            next.gameData = folders.data;
        } else {
            next.game = stored.game;
            next.gameProgram = stored.gameProgram;
            next.gameData = stored.gameData;
            next.gameExe = stored.gameProgram.isEmpty() ? stored.game + kExeName : stored.gameProgram;
        }
        const Compilers compilers = editorCompilers(toolspath, { stored.q3map, stored.bspc }, fileThere);
        next.q3map = compilers.q3map;
        next.bspc = compilers.bspc;
    } catch (const Failure& f) {
        if (!calledFromDBus())
            throw;
        sendErrorReply(QDBusError::Failed, f.message());
        return;
    }
    // The answer is known now; the paths change once no box's loop is running, so that they do
    // not change under whatever showed the box.
    program.presenter().whenNoBoxLoop([&program, next] { program.setPaths(next); });
}

void AutomationObject::DispatchBSPCommand(const QString& message, const QString& mapname)
{
    if (refuseLong(names::kDispatchBSPCommand, { { "message", &message }, { "mapname", &mapname } }))
        return;
    if (calledFromDBus())
        m_server.talkBackSource().commandFrom(this->message().service());
    m_server.runPendingStart();
    dialogs::Presenter& presenter = m_server.program().presenter();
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

void AutomationObject::DispatchBSPCommandWithProfile(
    const QString& message, const QString& mapname, const QString& profile)
{
    if (refuseLong(names::kDispatchBSPCommandWithProfile,
            { { "message", &message }, { "mapname", &mapname }, { "profile", &profile } }))
        return;
    m_server.runPendingStart();
    if (const Status applied = m_server.program().applyBuildProfile(profile); !applied.ok()) {
        refuse(QDBusError::InvalidArgs, applied.message());
        return;
    }
    DispatchBSPCommand(message, mapname);
}

void AutomationObject::runCommand(AutomationServer& server, const QString& message, const QString& mapname,
    const std::function<QDBusMessage()>& holdReply)
{
    shell::EditorCommands& program = server.program();
    // No box of a command waits: each is shown in its turn, and the call is answered meanwhile.
    const dialogs::Presenter::Deferral deferred(program.presenter());
    server.talkBackSource();
    const shell::EditorRequest request = message == QLatin1String("Open Tessark") ? shell::EditorRequest::Open
        : message == QLatin1String("Build Map") ? shell::EditorRequest::Build
                                                : shell::EditorRequest::Other;
    // The program decides whether to build or to ask; a map its list cannot take sends it to
    // the recovery.
    if (!program.editorRequest(request, mapname).ok())
        recover(server, holdReply);
}

// The program's recovery; when that fails too, a box the caller waits for, then the settings dialog.
void AutomationObject::recover(AutomationServer& server, const std::function<QDBusMessage()>& holdReply)
{
    const std::optional<QString> text = server.program().recover();
    // No text means that the recovery worked, and the call is answered in the normal way.
    if (!text)
        return;
    const QDBusMessage call = holdReply();
    // The reply follows showSettingsDialog, so the caller waits through both the box and that
    // call.
    server.showBox(*text, QMessageBox::Warning, [&server, call] {
        server.program().showSettingsDialog();
        server.reply(call);
    });
}

void AutomationObject::Ping() { }

void AutomationObject::DoDDE()
{
    m_server.runPendingStart();
    shell::EditorCommands& program = m_server.program();
    program.presenter().whenNoBoxLoop([&program] { program.talkBack().set(QStringLiteral("Pointfile")); });
}

short AutomationObject::EndListen(short status)
{
    const QDBusMessage call = holdReply();
    AutomationServer& server = m_server;
    server.runPendingStart();
    // The build this report ends; a build started while its box is open is listened to now, and
    // the box's close must not stop that.
    const quint64 endedBuild = server.program().talkBack().listenSerial();
    server.showBox(
        QStringLiteral("EndListen called, status = %1 (0: ok, 1: no connection, 2: error)").arg(status),
        QMessageBox::NoIcon, [&server, call, status, endedBuild] {
            shell::TalkBack& talkBack = server.program().talkBack();
            if (talkBack.listenSerial() == endedBuild)
                talkBack.set(QStringLiteral("TriggerSleep"));
            server.reply(call, { QVariant::fromValue(qint16(status)) });
        });
    return status;
}

void AutomationObject::Release()
{
    // Only the client that holds the reference gives it back; its leaving the bus does too.
    if (calledFromDBus() && message().service() != m_owner) {
        sendErrorReply(QDBusError::AccessDenied,
            QStringLiteral("%1 belongs to the client that created it; only that client releases it")
                .arg(m_path));
        return;
    }
    m_server.factory().release(this);
}

} // namespace tessark::editorlink
