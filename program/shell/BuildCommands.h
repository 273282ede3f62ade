#pragma once

#include "CompilerProbe.h"
#include "ScriptText.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace tessark::shell {

class Vantrel;
struct SharedStrings;

// The build commands: the inputs read from the windows, the three script writers, their launch,
// Play Map and the bot-file build. The map compiler is asked what it is when its path becomes
// known, so that a build finds the answer ready.
class BuildCommands {
public:
    static const QString kScript; // "tessark.bat"
    static const QString kBotScript; // "bspc.bat"
    static const QString kLog; // "junk.txt"

    explicit BuildCommands(Vantrel& app);

    // The map compiler's path is known or has changed: ask it in the background.
    void compilerPathKnown();
    platform::CompilerProbe& probe() { return m_probe; }

    // Writers: false when nothing was written (the user got a message).
    bool WriteBuildScript();
    bool writePlayScript();
    bool WriteBotScript();
    // The shell's "Open" and "Edit" of a script in the game folder; a failure is shown.
    void launchScript(const QString& script, bool edit, QWidget* owner);

    // The toolbar's, the menu's and the tray's build: a map must be selected.
    void build(const QString& noMapMessage, bool minimizeFirst, bool edit, QWidget* owner);
    void playMap(bool fromToolbar);
    void botFileBuild();

private:
    scripttext::BuildInputs buildInputs();
    // Paths and names that a script line cannot carry, then an option value; the message shown.
    bool refuseUnsafe(const QStringList& texts, std::optional<scripttext::UnsafeOption> option = std::nullopt);
    bool writeOrReport(const QString& file, const QStringList& lines);

    Vantrel& m_app;
    SharedStrings& m_shared;
    platform::CompilerProbe m_probe;
};

} // namespace tessark::shell
