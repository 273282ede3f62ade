/*
 * Carries out the editor's calls directly on the application's shared strings and main form.
 * RadiantSettings fills in the game and compiler paths, and DispatchBSPCommand checks them on disk
 * before it opens or builds a map, or else shows the settings dialog. Errors in the paths go back
 * as D-Bus replies, or as exceptions when the method is called directly. Where a box has to be
 * closed first, holdReply keeps the call open and the box's callback answers it.
 */
#include "CTessark.h"

#include "AutomationServer.h"
#include "BuildCommands.h"
#include "ClassFactory.h"
#include "DDEForm.h"
#include "Failure.h"
#include "Vantrel.h"
#include "mdlPlugin.h"

#include <QDBusError>
#include <QFileInfo>

namespace tessark::editorlink {

namespace {

const QString kExeName = QStringLiteral("quake3.exe");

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

CTessark::CTessark(AutomationServer& server, QString path, QString owner)
    : m_server(server)
    , m_path(std::move(path))
    , m_owner(std::move(owner))
{
}

QDBusMessage CTessark::holdReply()
{
    if (!calledFromDBus())
        return {};
    setDelayedReply(true);
    return message();
}

void CTessark::RadiantSettings(const QString& gamepath, const QString&, const QString& toolspath)
{
    shell::SharedStrings& s = m_server.app().shared;
    try {
        const QString storedGame = mainKey(m_server.app(), "Quake3path");
        if (storedGame.isEmpty()) {
            m_strQ3path = gamepath;
            // Cuts by length without comparing the name: /games/q3/quake3.exe has 20 characters,
            // less 10 leaves the folder /games/q3/. A text shorter than 10 gives a negative number
            // and throws before any shared path changes.
            const qsizetype folderLength = m_strQ3path.size() - kExeName.size();
            m_strQ3pathLen = QString::number(folderLength);
            if (folderLength < 0)
                throw std::invalid_argument("game path");
            s.GamePath = m_strQ3path.left(folderLength);
            s.GameExePath = gamepath;
        } else {
            s.GamePath = storedGame;
            s.GameExePath = storedGame + kExeName;
        }
        const QString storedQ3map = mainKey(m_server.app(), "Q3map.exe");
        // A stored compiler path wins. Otherwise the name is appended as it is, so toolspath needs
        // its final separator: /q3/tools/ gives /q3/tools/q3map.exe, but /q3/tools gives
        // /q3/toolsq3map.exe.
        s.Q3mapPath = storedQ3map.isEmpty() ? toolspath + QStringLiteral("q3map.exe") : storedQ3map;
        const QString storedBspc = mainKey(m_server.app(), "Bspc.exe");
        s.BspcPath = storedBspc.isEmpty() ? toolspath + QStringLiteral("bspc.exe") : storedBspc;
        m_server.app().builds().compilerPathKnown();
    } catch (const std::invalid_argument&) {
        const QString text
            = QStringLiteral("Invalid procedure call or argument: the game path \"%1\" is shorter "
                             "than the %2 characters of \"%3\"")
                  .arg(gamepath)
                  .arg(kExeName.size())
                  .arg(kExeName);
        // A Failure thrown here leaves the method; the handler below belongs to the same try and
        // does not catch it.
        if (!calledFromDBus())
            throw Failure(text);
        sendErrorReply(QDBusError::InvalidArgs, text);
    } catch (const Failure& f) {
        if (!calledFromDBus())
            throw;
        sendErrorReply(QDBusError::Failed, f.message());
    }
}

void CTessark::DispatchBSPCommand(const QString& message, const QString& mapname)
{
    shell::Vantrel& app = m_server.app();
    shell::SharedStrings& s = app.shared;
    try {
        m_server.ddeForm();

        // The program must be the game folder plus exactly quake3.exe; a file of another name
        // leads to the settings dialog even if it exists.
        const bool exeNamed = s.GameExePath == s.GamePath + kExeName;
        const bool exeThere = exeNamed && fileThere(s.GameExePath);
        const bool toolsThere = exeThere && fileThere(s.Q3mapPath) && fileThere(s.BspcPath);
        if (toolsThere) {
            if (message == QLatin1String("Open Tessark")) {
                s.EditorMapName = mapname;
                mdlPlugin::OpenFromEditor(app);
            } else if (message == QLatin1String("Build Map")) {
                s.EditorMapName = mapname;
                mdlPlugin::BuildFromEditor(app);
            }
            return;
        }

        // Reached when the game file or a compiler is missing; with the game file there, both
        // compiler paths are emptied, even if just one was missing.
        if (exeThere) {
            s.Q3mapPath.clear();
            s.BspcPath.clear();
        }
        s.EditorMapName = mapname;
        shell::Form1& f = app.form1();
        f.File1->setFileName(mapname);
        f.LoadLast->setVisible(false);
        // The caption takes the name back from File1, so setFileName has to come first.
        app.setMainCaption(mdlPlugin::kEditorCaption + f.File1->fileName());
        app.form1Window().hide();
        mdlPlugin::showSettingsDialog(app);
    } catch (const std::exception&) {
        recover();
    }
}

// The start-up's preparation as a start by the user does it, without the last map; when that
// fails too, the start-up's own recovery with a box the caller waits for.
void CTessark::recover()
{
    shell::Vantrel& app = m_server.app();
    try {
        app.loadAndPrepare();
        app.form1().LoadLast->setVisible(false);
        app.showMainWindow();
        return;
    } catch (const std::exception&) {
    }
    // Held back only now: when the preparation above succeeds, the call gets its normal answer on
    // return.
    const QDBusMessage call = holdReply();
    AutomationServer& server = m_server;
    server.showBox(app.shared.MapsPath, QMessageBox::Warning, [&server, &app, call] {
        try {
            // A failure to delete is only reported; the settings dialog and the reply still
            // follow.
            app.store().deleteSetting();
        } catch (const Failure& f) {
            app.presenter().message(nullptr, f.message(), dialogs::Style::Plain);
        }
        mdlPlugin::showSettingsDialog(app);
        server.reply(call);
    });
}

void CTessark::Ping() { }

void CTessark::DoDDE()
{
    m_server.app().setTalkback(QStringLiteral("Pointfile"));
}

short CTessark::EndListen(short status)
{
    const QDBusMessage call = holdReply();
    AutomationServer& server = m_server;
    server.showBox(
        QStringLiteral("EndListen called, status = %1 (0: ok, 1: no connection, 2: error)").arg(status),
        QMessageBox::NoIcon, [&server, call, status] {
            server.app().setTalkback(QStringLiteral("TriggerSleep"));
            server.reply(call, { QVariant::fromValue(qint16(status)) });
        });
    // A bus caller gets the status from the callback instead.
    return status;
}

void CTessark::Release()
{
    m_server.factory().release(this);
}

} // namespace tessark::editorlink
