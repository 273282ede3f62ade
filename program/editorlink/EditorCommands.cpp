#include "EditorCommands.h"

#include "BuildCommands.h"
#include "Vantrel.h"

namespace tessark::editorlink::EditorCommands {

namespace {

void selectEditorMap(shell::Vantrel& app)
{
    dialogs::FileList& list = *app.mainWindow().mapList;
    list.setFileName(app.shared.EditorMapName);
    app.setMainCaption(kEditorCaption + list.fileName());
}

void fillSettingsPaths(shell::Vantrel& app)
{
    app.pathsDialog().setPaths(app.shared.GamePath, app.shared.Q3mapPath, app.shared.BspcPath);
}

} // namespace

void OpenFromEditor(shell::Vantrel& app)
{
    selectEditorMap(app);
    // The editor asks to see the window: bring the frame back from minimised as well.
    app.mainWindowChild().showNormal();
    app.frame().showNormal();
    app.removeTrayIcon();
    fillSettingsPaths(app);
    app.showMainWindow();
}

void BuildFromEditor(shell::Vantrel& app)
{
    selectEditorMap(app);
    // A script that could not be written was reported already; there is nothing to start.
    const bool written = app.builds().WriteBuildScript();
    if (written)
        app.builds().launchScript(shell::BuildCommands::kScript, false, nullptr);
    app.mainWindowChild().show();
    if (written)
        app.minimizeFrame();
    fillSettingsPaths(app);
    app.showMainWindow();
}

void showSettingsDialog(shell::Vantrel& app)
{
    app.showChild(&app.pathsDialog());
}

} // namespace tessark::editorlink::EditorCommands
