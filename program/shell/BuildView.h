#pragma once

#include "Presenter.h"

class QString;
class QWidget;

namespace tessark::platform {
class Launcher;
}
namespace tessark::dialogs {
class BotFileDialog;
class GameDialog;
class StageDialog;
} // namespace tessark::dialogs

namespace tessark::shell {

class MainWindow;

enum class Stage { Bsp, Vis, Light, Vlight };

// What the build commands see of the program: the windows whose controls hold the settings a
// script is written from, the map list's selection, the frame, the message boxes and the launcher.
class BuildView {
public:
    virtual MainWindow& mainWindow() = 0;
    virtual dialogs::StageDialog& stage(Stage stage) = 0;
    virtual dialogs::GameDialog& gameDialog() = 0;
    // nullptr while the bot-file dialog is not loaded.
    virtual dialogs::BotFileDialog* botFileDialog() const = 0;

    // The editor's map selected in the map list and named in the main window's caption; throws
    // Failure when the list cannot take it.
    virtual void selectEditorMap(const QString& map) = 0;
    virtual void minimizeFrame() = 0;
    virtual void showMainWindow() = 0;
    // A message box of the program, owned by `owner` or, for nullptr, by the frame.
    virtual void message(const QString& text, dialogs::Style style, QWidget* owner) = 0;
    void message(const QString& text, dialogs::Style style) { message(text, style, nullptr); }
    virtual platform::Launcher& launcher() = 0;

protected:
    ~BuildView() = default;
};

} // namespace tessark::shell
