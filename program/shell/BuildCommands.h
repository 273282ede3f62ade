#pragma once

#include "BuildView.h"
#include "CompilerProbe.h"
#include "Model.h"
#include "ScriptText.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace tessark::shell {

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

// The build commands: the inputs read from the windows, the three script writers, their launch,
// the one build of every caller, Play Map and the bot-file build. The map compiler is asked what
// it is when its path becomes known, so that a build finds the answer ready.
class BuildCommands {
public:
    static const QString kScript; // "tessark.bat"
    static const QString kBotScript; // "bspc.bat"
    static const QString kLog; // "junk.txt"

    BuildCommands(BuildView& view, const settings::Model& model, TalkBack& talkBack);

    // The map compiler's path is known or has changed: ask it in the background.
    void compilerPathKnown();
    platform::CompilerProbe& probe() { return m_probe; }
    // The map of the last script written, without its extension.
    const QString& lastMapBase() const { return m_mapBase; }

    // Writers: false when nothing was written (the user got a message).
    bool writeBuildScript(bool editorListens = false);
    bool writePlayScript();
    bool writeBotScript();
    // The shell's "Open" and "Edit" of a script in the game folder; a failure is shown.
    void launchScript(const QString& script, bool edit, QWidget* owner);

    // The map selected, the script written and launched: the toolbar's, the build menu's, the
    // tray's and the editor's build.
    void build(const BuildRequest& request);
    // `minimizeOnBuild`: the frame follows "Minumize on Build" once the script is written.
    void playMap(QWidget* owner, bool minimizeOnBuild);
    void botFileBuild();

private:
    void run(const BuildRequest& request);
    bool mapSelected();
    scripttext::BuildInputs buildInputs();
    QString gameHomePath() const;
    // Paths and names that a script line cannot carry, then an option value; the message shown.
    bool refuseUnsafe(
        const QStringList& texts, std::optional<scripttext::UnsafeOption> option = std::nullopt);
    bool writeOrReport(const QString& file, const QStringList& lines);

    BuildView& m_app; // the program, as far as the build commands see it
    const settings::Model& m_model;
    QString m_mapBase;
    QString m_gameTypeArg; // kept when no game type is set
    TalkBack& m_talkBack;
    platform::CompilerProbe m_probe;
    // The last build asked for while the compiler was still answering; it runs on the answer.
    std::optional<BuildRequest> m_waiting;
};

} // namespace tessark::shell
