#pragma once

#include "common/Result.h"
#include "dialogs/Presenter.h"
#include "platform/CompilerProbe.h"
#include "scripttext/ScriptText.h"
#include "settings/Model.h"
#include "shell/MapSelection.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace tessark::platform {
class Launcher;
}

namespace tessark::shell {

using settings::Stage;
class TalkBack;

// When the frame gets out of the way of a build.
enum class Minimize {
    No,
    BeforeWriting, // if "Minumize on Build" is ticked
    AfterLaunch, // whenever the script was written
};

// What sets one caller's build apart; the sequence is the same for every caller.
struct BuildRequest {
    // The editor's map, selected before anything else; none: the map list's selection, which
    // must not be empty.
    std::optional<QString> map = {};
    QString noMapMessage = {};
    Minimize minimize = Minimize::No;
    bool edit = false; // the script opened in the editor instead of run
    QWidget* owner = nullptr; // of the no-map box and of a failed launch's; nullptr: the frame
    bool showMainWindow = false; // once everything else is done
    bool editorListens = false; // the editor asked for it and listens to every stage
};

// The build commands: the inputs read from the model and the map selection, the three script
// writers, their launch, the one build of every caller, Play Map and the bot-file build. The map
// compiler is asked what it is when its path becomes known, so that a build finds the answer
// ready. The one held build lives here, whether it waits for that answer or for the settings
// dialog's OK. What the frame must do, and the boxes to show, go up as signals.
class BuildCommands : public QObject {
    Q_OBJECT
public:
    static const QString kScript; // "tessark.bat"
    static const QString kBotScript; // "bspc.bat"
    static const QString kLog; // "junk.txt"

    BuildCommands(const settings::Model& model, platform::Launcher& launcher, TalkBack& talkBack,
        MapSelection& selection);

    // The map compiler's path is known or has changed: ask it in the background.
    void compilerPathKnown();
    platform::CompilerProbe& probe() { return m_probe; }
    // The map of the last script written, without its extension.
    const QString& lastMapBase() const { return m_mapBase; }

    // Writers: false when nothing was written (the user got a message).
    bool writeBuildScript(bool editorListens = false);
    bool writePlayScript();
    bool writeBotScript();

    // The map selected, the script written and launched: the toolbar's, the build menu's, the
    // tray's and the editor's build. Fails only when the editor's map cannot be selected.
    Status build(const BuildRequest& request);
    // `minimizeOnBuild`: the frame follows "Minumize on Build" once the script is written.
    void playMap(QWidget* owner, bool minimizeOnBuild);
    void botFileBuild();

    // The editor's build held until the settings dialog's OK, which runs it through build() and
    // gets its map back when it ran; any other end of the dialog drops it, and the editor is told.
    void holdForSettings(const BuildRequest& request);
    std::optional<QString> runHeld();
    void dropHeld();

signals:
    // A box for the user, owned by `owner` or, for nullptr, by the frame.
    void message(const QString& text, dialogs::Style style, QWidget* owner);
    void minimizeFrame();
    void showMainWindow();

private:
    Status run(const BuildRequest& request);
    bool mapSelected();
    scripttext::BuildInputs buildInputs();
    // Paths and names that a script line cannot carry, then an option value; the message shown.
    bool refuseUnsafe(
        const QStringList& texts, std::optional<scripttext::UnsafeOption> option = std::nullopt);
    bool writeOrReport(const QString& file, const QStringList& lines);
    // The shell's "Open" and "Edit" of a script in the game folder; a failure is shown.
    void launchScript(const QString& script, bool edit, QWidget* owner);
    void tell(const QString& text, dialogs::Style style, QWidget* owner = nullptr)
    {
        emit message(text, style, owner);
    }

    const settings::Model& m_model;
    platform::Launcher& m_launcher;
    TalkBack& m_talkBack;
    MapSelection& m_selection;
    QString m_mapBase;
    QString m_gameTypeArg; // kept when no game type is set
    platform::CompilerProbe m_probe;
    // The last build asked for while the compiler was still answering; it runs on the answer.
    std::optional<BuildRequest> m_waitingForCompiler;
    // The editor's build that waits for the settings dialog's OK.
    std::optional<BuildRequest> m_waitingForSettings;
};

} // namespace tessark::shell
