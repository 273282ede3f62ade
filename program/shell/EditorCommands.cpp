// The editor link's commands, carried out on the program's windows.
#include "Vantrel.h"

#include "BuildCommands.h"
#include "Failure.h"
#include "GameBase.h"
#include "Profiles.h"

namespace tessark::shell {

bool Vantrel::windowShown() const
{
    return m_frame && m_frame->wasShown();
}

ToolPaths Vantrel::storedPaths() const
{
    const auto stored = [this](const char* key) {
        return m_services.store.getSetting(QStringLiteral("MAIN"), QString::fromLatin1(key), QString());
    };
    return { stored("Quake3path"), QString(), stored("Q3map.exe"), stored("Bspc.exe"), stored("GameExe"),
        stored("GameData") };
}

ToolPaths Vantrel::paths() const
{
    const settings::Paths& p = m_model.paths();
    return { p.game, m_model.gameExePath(), p.mapCompiler, p.botCompiler, p.gameProgram, p.gameData };
}

void Vantrel::setPaths(const ToolPaths& paths)
{
    setPaths({ .game = paths.game,
        .mapCompiler = paths.q3map,
        .botCompiler = paths.bspc,
        .gameProgram = paths.gameProgram,
        .gameData = paths.gameData });
    m_model.setGameExePath(paths.gameExe);
    m_builds->compilerPathKnown();
}

void Vantrel::fillSettingsPaths()
{
    const settings::Paths& p = m_model.paths();
    pathsDialog().setPaths(p.game, p.mapCompiler, p.botCompiler);
    pathsDialog().setGamePaths(p.gameProgram, p.gameData);
}

void Vantrel::openOnMap(const QString& map)
{
    m_editorMapName = map;
    selectEditorMap(map);
    // The editor asks to see the window: bring the frame back from minimised as well.
    mainWindowChild().showNormal();
    frame().showNormal();
    removeTrayIcon();
    fillSettingsPaths();
    showMainWindow();
}

Status Vantrel::applyBuildProfile(const QString& name)
{
    return settings::Profiles(m_services.store).apply(name, m_model);
}

void Vantrel::buildMap(const QString& map)
{
    m_editorMapName = map;
    m_builds->build(
        { .map = map, .minimize = Minimize::AfterLaunch, .showMainWindow = true, .editorListens = true });
    fillSettingsPaths();
}

void Vantrel::askForPaths(const QString& map, bool thenBuild)
{
    m_editorMapName = map;
    if (thenBuild)
        m_editorBuild = map;
    selectEditorMap(map);
    mainWindow().loadLastMap->setVisible(false);
    mainWindowChild().hide();
    // What the editor's paths found fills the dialog; what the user is typing into it stays.
    dialogs::PathsDialog& d = pathsDialog();
    if (!childWindowOf(&d)->isVisible()) {
        fillSettingsPaths();
        d.applyOkRule();
    }
    showSettingsDialog();
}

void Vantrel::dropEditorBuild()
{
    if (!m_editorBuild)
        return;
    m_editorBuild.reset();
    m_talkBack.set(QStringLiteral("BuildDropped"));
}

void Vantrel::showSettingsDialog()
{
    // The editor's last build left the frame minimised, perhaps in the tray: a dialog the user
    // must answer comes up in a normal frame in front of the editor.
    frame().showNormal();
    removeTrayIcon();
    showPathsDialog();
    frame().raise();
    frame().activateWindow();
}

std::optional<QString> Vantrel::recover()
{
    QString cause;
    try {
        loadAndPrepare();
        mainWindow().loadLastMap->setVisible(false);
        showMainWindow();
        return std::nullopt;
    } catch (const Failure& f) {
        cause = f.message();
    } catch (const std::exception& e) {
        cause = QString::fromLocal8Bit(e.what());
    }
    return discardSettings(cause);
}

} // namespace tessark::shell
