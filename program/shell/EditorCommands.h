#pragma once

#include "common/Result.h"
#include "dialogs/Presenter.h"

#include <QString>

#include <optional>

namespace tessark::shell {

class TalkBack;

// The paths a build uses: the game folder (ending with "/"), the game program, the two compilers;
// "Location of the game" as the user confirmed it (empty: the game folder's quake3.exe) and the
// installed game's data (empty: none).
struct ToolPaths {
    QString game, gameExe, q3map, bspc;
    QString gameProgram = {}, gameData = {};
};

// What the editor asks for on a map: "Open Tessark", "Build Map", or another text.
enum class EditorRequest { Open, Build, Other };

// What the editor link asks of the program. The program carries each command out on its own
// windows; the link reaches none of them.
class EditorCommands {
public:
    // The program's message boxes, which the link's own join, and its talk-back text.
    virtual dialogs::Presenter& presenter() = 0;
    virtual TalkBack& talkBack() = 0;
    // Whether the program's window was ever shown.
    virtual bool windowShown() const = 0;

    // The paths the user stored with the program settings, empty where none is; the game program
    // is "Location of the game" (gameExe stays empty).
    virtual ToolPaths storedPaths() const = 0;
    // The editor's paths take the place of the build's; the map compiler is asked what it is.
    virtual void setPaths(const ToolPaths& paths) = 0;

    // The editor's command on its map. With the game and both tools there, "Open Tessark" shows
    // the main window on the map and "Build Map" builds it, the frame left minimised once its
    // script is written; otherwise the program settings dialog comes up, the map selected behind
    // it, and for "Build Map" its OK builds the map (closing it otherwise drops the build and
    // tells the editor so). Fails when the map list cannot take the map.
    virtual Status editorRequest(EditorRequest request, const QString& map) = 0;
    // The build profile's setting becomes the program's current one, as the user's choice of it.
    virtual Status applyBuildProfile(const QString& name) = 0;
    // The program settings dialog as the start-up shows it: the frame around it, the dialog on top.
    virtual void showSettingsDialog() = 0;
    // The start-up's preparation as a start by the user does it, without the last map, and the
    // main window. When that fails too, the settings are set aside; the message saying why and
    // where the old file is kept comes back, for the settings dialog to follow.
    virtual std::optional<QString> recover() = 0;

protected:
    ~EditorCommands() = default;
};

} // namespace tessark::shell
