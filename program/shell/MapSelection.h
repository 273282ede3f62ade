#pragma once

#include "common/Result.h"

#include <QString>

#include <optional>

class QWidget;

namespace tessark::shell {

// What a build sees of the windows: the map list's folder and selection, the bot-file list's.
// No other widget reaches the build.
class MapSelection {
public:
    // The map list's folder, without a trailing separator.
    virtual QString folder() = 0;
    // The map list's selection, without its folder; empty when none.
    virtual QString file() = 0;
    // False when the selected map's name is no UTF-8: a script cannot name that file.
    virtual bool fileDecodes() = 0;
    // Selects the editor's map, which the main window's caption then names; fails when the list
    // cannot take it.
    virtual Status select(const QString& map) = 0;
    // The bot-file dialog's folder and selection, and the dialog that owns its boxes; nothing
    // while the dialog is not loaded.
    struct BotFile {
        QString folder, file;
        QWidget* window;
    };
    virtual std::optional<BotFile> botFile() = 0;

protected:
    ~MapSelection() = default;
};

} // namespace tessark::shell
