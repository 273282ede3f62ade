#pragma once

#include "Model.h"
#include "Presenter.h"
#include "ScriptText.h"

#include <QString>

#include <optional>

class QWidget;

namespace tessark::platform {
class Launcher;
}

namespace tessark::shell {

using settings::Stage;

// What the build commands see of the program: the settings a script is written from, as plain
// values, the frame, the message boxes and the launcher. No widget reaches the build commands.
class BuildView {
public:
    // The map list's selection, without its folder; empty when none.
    virtual QString selectedMap() = 0;
    // False when the selected map's name is no UTF-8: a script cannot name that file.
    virtual bool selectedMapDecodes() = 0;
    // The map list's folder, without a trailing separator.
    virtual QString mapFolder() = 0;
    // The bot-file dialog's folder and selection; nothing while the dialog is not loaded.
    struct BotFileSelection {
        QString folder, file;
    };
    virtual std::optional<BotFileSelection> botFileSelection() = 0;
    // The window that owns the bot-file build's boxes.
    virtual QWidget* botFileWindow() = 0;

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
