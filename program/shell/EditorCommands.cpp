// The editor link's commands, carried out on the program's windows.
#include "shell/Vantrel.h"

#include "common/Failure.h"
#include "games/GameBase.h"
#include "settings/Profiles.h"
#include "shell/BuildCommands.h"

#include <QFileInfo>

namespace tessark::shell {

namespace {

const QString kExeName = QStringLiteral("quake3.exe");

// Present as a file, whatever its permission bits; a folder of that name does not count.
bool fileThere(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

BuildRequest editorBuild(const QString& map)
{
    return { .map = map, .minimize = Minimize::AfterLaunch, .showMainWindow = true, .editorListens = true };
}

} // namespace

bool Vantrel::windowShown() const
{
    return m_windows.frameShown();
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
    m_windows.pathsDialog().setPaths(p.game, p.mapCompiler, p.botCompiler);
    m_windows.pathsDialog().setGamePaths(p.gameProgram, p.gameData);
}

Status Vantrel::editorRequest(EditorRequest request, const QString& map)
{
    ToolPaths paths = this->paths();
    // "Location of the game", once confirmed, counts as the game folder's quake3.exe does.
    const bool exeNamed = paths.gameExe == paths.game + kExeName
        || (!paths.gameProgram.isEmpty() && paths.gameExe == paths.gameProgram);
    const bool exeThere = exeNamed && fileThere(paths.gameExe);
    const bool toolsThere = exeThere && fileThere(paths.q3map) && fileThere(paths.bspc);
    if (toolsThere) {
        if (request == EditorRequest::Open)
            return openOnMap(map);
        if (request == EditorRequest::Build)
            return buildMap(map);
        return {};
    }
    if (exeThere) {
        paths.q3map.clear();
        paths.bspc.clear();
        setPaths(paths);
    }
    return askForPaths(map, request == EditorRequest::Build);
}

Status Vantrel::openOnMap(const QString& map)
{
    m_editorMapName = map;
    if (const Status selected = select(map); !selected.ok())
        return selected;
    // The editor asks to see the window: bring the frame back from minimised as well.
    m_windows.mainWindowChild().showNormal();
    m_windows.frame().showNormal();
    m_tray.removeIcon();
    fillSettingsPaths();
    m_windows.showMainWindow();
    return {};
}

Status Vantrel::applyBuildProfile(const QString& name)
{
    return settings::Profiles(m_services.store).apply(name, m_model);
}

Status Vantrel::buildMap(const QString& map)
{
    m_editorMapName = map;
    if (const Status built = m_builds->build(editorBuild(map)); !built.ok())
        return built;
    fillSettingsPaths();
    return {};
}

Status Vantrel::askForPaths(const QString& map, bool thenBuild)
{
    m_editorMapName = map;
    if (thenBuild)
        m_builds->holdForSettings(editorBuild(map));
    if (const Status selected = select(map); !selected.ok())
        return selected;
    m_windows.mainWindow().action(shell::MenuAction::LoadLastMap)->setVisible(false);
    m_windows.mainWindowChild().hide();
    // What the editor's paths found fills the dialog; what the user is typing into it stays.
    dialogs::PathsDialog& d = m_windows.pathsDialog();
    if (!m_windows.childWindowOf(&d)->isVisible()) {
        fillSettingsPaths();
        d.applyOkRule();
    }
    showSettingsDialog();
    return {};
}

void Vantrel::showSettingsDialog()
{
    // The editor's last build left the frame minimised, perhaps in the tray: a dialog the user
    // must answer comes up in a normal frame in front of the editor.
    m_windows.frame().showNormal();
    m_tray.removeIcon();
    showPathsDialog();
    m_windows.frame().raise();
    m_windows.frame().activateWindow();
}

std::optional<QString> Vantrel::recover()
{
    QString cause;
    try {
        m_startUp.loadAndPrepare();
        m_windows.mainWindow().action(shell::MenuAction::LoadLastMap)->setVisible(false);
        m_windows.showMainWindow();
        return std::nullopt;
    } catch (const Failure& f) {
        cause = f.message();
    } catch (const std::exception& e) {
        cause = QString::fromLocal8Bit(e.what());
    }
    return m_startUp.discardSettings(cause);
}

} // namespace tessark::shell
