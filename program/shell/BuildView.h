#pragma once

#include "Presenter.h"
#include "ScriptText.h"

#include <QString>

#include <optional>

class QWidget;

namespace tessark::platform {
class Launcher;
}

namespace tessark::shell {

enum class Stage { Bsp, Vis, Light, Vlight };

// What the build commands see of the program: the settings a script is written from, as plain
// values, the frame, the message boxes and the launcher. No widget reaches the build commands.
class BuildView {
public:
    // The map list's selection, without its folder; empty when none.
    virtual QString selectedMap() = 0;
    // False when the selected map's name is no UTF-8: a script cannot name that file.
    virtual bool selectedMapDecodes() = 0;
    // The settings the windows hold now: the map list's folder and selection, the stage modes and
    // the options of a stage in mode Custom, the pauses and boxes, the Options menu's switches and
    // the game type. The paths and the compiler's traits are the build commands' to fill in.
    virtual scripttext::BuildInputs buildSettings() = 0;
    virtual bool stopOnError() = 0; // "Stop at a Failing Stage"
    // The bot-file dialog's folder, selection and settings (its compiler path left empty);
    // nothing while the dialog is not loaded.
    virtual std::optional<scripttext::BotInputs> botFileSettings() = 0;
    // The window that owns the bot-file build's boxes.
    virtual QWidget* botFileWindow() = 0;
    // "Minumize on Build" ticked.
    virtual bool minimizeOnBuild() = 0;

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
