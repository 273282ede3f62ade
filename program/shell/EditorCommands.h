#pragma once

#include <QString>

namespace tessark::shell {
class Vantrel;
}

// The two editor commands, on the map named by the shared string EditorMapName. Both let a
// failure (a map the file list cannot take) go to the caller.
namespace tessark::editorlink::EditorCommands {

inline const QString kEditorCaption = QStringLiteral("Tessark for GTKRadiant - ");

// "Open Tessark": the main window on that map.
void OpenFromEditor(shell::Vantrel& app);
// "Build Map": write the build script, start it, and leave the frame minimised.
void BuildFromEditor(shell::Vantrel& app);

// The program settings dialog as the start-up shows it: the frame around it, the dialog on top.
void showSettingsDialog(shell::Vantrel& app);

} // namespace tessark::editorlink::EditorCommands
