#include "EditorCommands.h"

#include "BuildCommands.h"
#include "Vantrel.h"

namespace tessark::editorlink::EditorCommands {

namespace {

void fillSettingsPaths(shell::Vantrel& app)
{
    app.pathsDialog().setPaths(app.shared.GamePath, app.shared.Q3mapPath, app.shared.BspcPath);
}

} // namespace

void OpenFromEditor(shell::Vantrel& app)
{
    app.selectEditorMap(app.shared.EditorMapName);
    // The editor asks to see the window: bring the frame back from minimised as well.
    app.mainWindowChild().showNormal();
    app.frame().showNormal();
    app.removeTrayIcon();
    fillSettingsPaths(app);
    app.showMainWindow();
}

void BuildFromEditor(shell::Vantrel& app)
{
    app.builds().build(
        { .map = app.shared.EditorMapName, .minimize = shell::Minimize::AfterLaunch, .showMainWindow = true });
    fillSettingsPaths(app);
}

void showSettingsDialog(shell::Vantrel& app)
{
    app.showChild(&app.pathsDialog());
}

} // namespace tessark::editorlink::EditorCommands
