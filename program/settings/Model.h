#pragma once

#include "scripttext/ScriptText.h"

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <array>
#include <cstddef>
#include <vector>

namespace tessark::settings {

using scripttext::BotMode;
using scripttext::GameType;
using scripttext::StageMode;

enum class Stage { Bsp, Vis, Light, Vlight };
inline constexpr std::size_t kStageCount = 4;

// The option tables of the model: one per stage, then the bot file's.
enum class OptionSet { Bsp, Vis, Light, Vlight, Bot };
inline constexpr std::size_t kOptionSetCount = 5;
constexpr OptionSet optionSetOf(Stage stage)
{
    return OptionSet(static_cast<std::size_t>(stage));
}
const scripttext::OptionTable& tableOf(OptionSet set);

// One option row as the user set it: its tick box (0 clear, 1 ticked, 2 greyed) and its field.
struct OptionSetting {
    qint16 box = 0;
    QString field = {};
    bool operator==(const OptionSetting&) const = default;
};

struct OptionState {
    std::vector<OptionSetting> rows; // by the rows of the set's table
    QString more; // "More options"
    bool operator==(const OptionState&) const = default;
};

// The Options menu's switches.
enum class Switch { MinimizeToTray, MinimizeOnBuild, Log, Connect, LoadLast, StopOnError };
inline constexpr std::size_t kSwitchCount = 6;

// The game dialog's tick boxes.
enum class GameBox { Devmap, BotEnable, SvPure, FsGame };

struct GameSettings {
    std::array<qint16, 4> boxes { 1, 1, 1, 0 }; // by GameBox
    QString modName; // "gamename"
    GameType type = GameType::Ffa;
    qint16 box(GameBox b) const { return boxes[static_cast<std::size_t>(b)]; }
};

// The paths the user confirmed (or the editor's, for this run).
struct Paths {
    QString game; // ends with "/"
    QString mapCompiler, botCompiler;
    QString gameProgram; // "Location of the game"; empty: the game folder's quake3.exe
    QString gameData; // ends with "/"; empty: none
};

// Joins the game folder and the parts below it.
inline QString gameSubfolder(const QString& gamePath, const QString& mod)
{
    return gamePath + mod + QStringLiteral("/maps");
}

// What Vantrel remembers of the user's choices while it runs: the store loads and saves it, the
// windows show and edit it, the build reads it. Its initial values are those a window shows
// before anything was loaded; the store's key defaults are another matter. Each setter acts as
// the user's change of that value would, its rules included, and says so through changed().
class Model : public QObject {
    Q_OBJECT
public:
    enum class Part { Main, Game, Paths, Bsp, Vis, Light, Vlight, Bot };
    static constexpr Part partOf(OptionSet set) { return Part(int(Part::Bsp) + int(set)); }

    Model();

    // The stages.
    StageMode mode(Stage stage) const { return m_modes[index(stage)]; }
    // As a click on the stage's option button: its rules run even when it was chosen already.
    // None clears the stage's pause; LIGHT and VLIGHT exclude each other; VIS clears its pause
    // whatever it is set to.
    void chooseMode(Stage stage, StageMode mode);
    // The option button goes clear, with no rule: no mode may be left.
    void clearMode(Stage stage, StageMode mode);
    qint16 pause(Stage stage) const { return m_pauses[index(stage)]; }
    void setPause(Stage stage, qint16 value);

    // The options of a stage or of the bot file.
    const OptionState& options(OptionSet set) const { return m_options[index(set)]; }
    // A bot option that its box's clearing empties loses its field with it.
    void setOptionBox(OptionSet set, std::size_t row, qint16 value);
    void setOptionField(OptionSet set, std::size_t row, const QString& text);
    void setMore(OptionSet set, const QString& text);
    // Puts a stage's or the bot file's options back to what their window starts with.
    void resetOptions(OptionSet set);

    // The bot file: the mode clears the options it does not take.
    BotMode botMode() const { return m_botMode; }
    void chooseBotMode(BotMode mode);
    void clearBotMode(BotMode mode);
    // Whether the bot option of `row` can be set in the current mode.
    bool botOptionAllowed(std::size_t row) const;
    // Whether the build's bot line (Basic .aas) is the bot file's, with its options, rather than
    // the plain "-bsp2aas" one.
    bool botFileInBuild() const { return m_botFileInBuild; }
    void setBotFileInBuild(bool on);

    // The main window.
    bool isOn(Switch s) const { return m_switches[static_cast<std::size_t>(s)]; }
    void setSwitch(Switch s, bool on);
    qint16 runGame() const { return m_runGame; }
    void setRunGame(qint16 value);
    qint16 basicAas() const { return m_basicAas; }
    void setBasicAas(qint16 value);
    const QString& fileType() const { return m_fileType; }
    void setFileType(const QString& type);
    const QString& lastFile() const { return m_lastFile; }
    void setLastFile(const QString& name);

    // The game dialog, and the game line's pieces built from it.
    const GameSettings& game() const { return m_game; }
    void setGameBox(GameBox box, qint16 value);
    void setModName(const QString& name);
    void chooseGameType(GameType type);
    void clearGameType(GameType type);
    const QString& gameArgs() const { return m_gameArgs; }
    // Builds the game line's pieces from the game dialog's values, as its OK or a load does.
    void takeGameArgs(scripttext::GameArgsVariant variant);
    // The mod folder the build names: the mod's name when "fs_game" is ticked, else nothing.
    QString modFolder() const;
    // The folder the map list shows: the mod's maps folder when "fs_game" is ticked, else the base's.
    QString mapsFolder() const
    {
        return gameSubfolder(m_paths.game, m_game.box(GameBox::FsGame) == 1 ? m_game.modName : m_baseFolder);
    }

    // The paths, with what follows from them.
    const Paths& paths() const { return m_paths; }
    void setPaths(const Paths& paths, const QString& baseFolder);
    const QString& baseFolder() const { return m_baseFolder; } // "baseq3" unless the game has another
    QString gameExePath() const; // the game program, else the game folder's quake3.exe
    void setGameExePath(const QString& path); // the editor names the program for this run
    // One path alone, nothing following from it.
    void setPath(QString Paths::*which, const QString& value)
    {
        m_paths.*which = value;
        emit changed(Part::Paths);
    }

    // The settings of a build, as the script writer takes them; the map, the compiler's traits and
    // what a build keeps from the last one are the caller's.
    scripttext::BuildInputs buildInputs() const;
    scripttext::BotSettings botSettings() const;

signals:
    void changed(tessark::settings::Model::Part part);
    // A stage's mode was chosen (its window's reactions follow the rules that ran).
    void modeChosen(tessark::settings::Stage stage, tessark::settings::StageMode mode);

private:
    static std::size_t index(Stage s) { return static_cast<std::size_t>(s); }
    static std::size_t index(OptionSet s) { return static_cast<std::size_t>(s); }

    std::array<StageMode, kStageCount> m_modes;
    std::array<qint16, kStageCount> m_pauses;
    std::array<OptionState, kOptionSetCount> m_options;
    BotMode m_botMode = BotMode::Bsp2aas;
    bool m_botFileInBuild = false;
    std::array<bool, kSwitchCount> m_switches {};
    qint16 m_runGame = 0, m_basicAas = 0;
    QString m_fileType = QStringLiteral("*.map");
    QString m_lastFile;
    GameSettings m_game;
    QString m_gameArgs;
    Paths m_paths;
    QString m_baseFolder = QStringLiteral("baseq3");
    QString m_gameExePath;
};

} // namespace tessark::settings
