#pragma once

// Pure builders of the script lines Vantrel writes: the map build script, the bot-file line and
// the game command line. Inputs are plain values read from the widgets at the moment of the call.

#include "common/Result.h"
#include "scripttext/CompilerHelp.h"
#include "scripttext/OptionTables.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tessark::scripttext {

enum class StageMode { Unset, None, Normal, Custom }; // Unset: no button of the stage is set

// One option row as its dialog holds it. A tick box counts as ticked when its value is 1.
struct OptionValue {
    bool ticked = false;
    QString value = {}; // the field's text; empty for a switch
};
// One per row of an option table, in its order; rows past the end count as clear.
using OptionValues = std::vector<OptionValue>;

struct StageSettings {
    StageMode mode = StageMode::None;
    OptionValues options = {}; // read from the stage's dialog only in mode Custom
    QString more = {}; // "More options": words written after the options, in mode Custom
};

enum class GameType { Unset, Ffa, OneOnOne, TeamDm, Ctf };

enum class BotMode { Unset, Bsp2aas, Bsp2map, Cluster, Reach };
struct BotSettings {
    BotMode mode = BotMode::Bsp2aas;
    OptionValues options = {}; // by the rows of botOptions()
    QString more = {}; // "More options", written before the mode and its .bsp path
    OptionValue option(const char* key) const; // the row of that box's store key
};

struct BuildInputs {
    QString sep = QStringLiteral("/"); // path separator between the map folder and the file
    QString q3mapPath, bspcPath, gameExePath, gameArgs;
    QString previousGameTypeArg; // kept when no game type is set
    QString mapFolder; // as the file list holds it, no trailing separator
    QString mapFile; // selected name, no folder
    StageSettings bsp { .mode = StageMode::Normal }, vis { .mode = StageMode::Normal };
    StageSettings light { .mode = StageMode::Normal }, vlight { .mode = StageMode::None };
    bool pauseBsp = false, pauseVis = false, pauseLight = false, pauseVlight = false;
    bool basicAas = false, runQ3 = false, connect = false, log = false;
    // With basicAas, the bot line is the bot file's (its mode, options and More options) instead
    // of the plain "-bsp2aas" one.
    std::optional<BotSettings> botFile;
    // The editor listens to every stage of this build: each stage line of a compiler that takes
    // -connect carries the address, whatever `connect` says.
    bool editorListens = false;
    GameType gameType = GameType::Ffa;
    // What the map compiler said of itself; the default is the classic compiler.
    CompilerTraits compiler;
    QString gamePath; // ends with the separator; given to a compiler that takes -fs_basepath
    QString modFolder; // "fs_game" when ticked with a name; given to a compiler that takes -fs_game
    // The installed game's read-only data (ends with the separator), searched before the game
    // folder by a compiler that takes -fs_basepath; empty: none.
    QString gameDataPath;
    QString baseFolder; // the game's base ("baseoa"); empty or "baseq3": the classic one
    QString gameHomePath; // given to the engine when it lives outside the game folder; empty: none
};

struct BuildScript {
    QStringList lines; // without line ends
    QString mapFile, mapBase, gameTypeArg;
    // The line of each stage that was written, ">>junk.txt" included; empty when the stage wrote
    // none (the caller then keeps the line of an earlier build).
    QString bspLine, visLine, lightLine, vlightLine;
};

QString mapBase(const QString& mapFile); // drops the last four characters ("" when shorter)
QString gameTypeArg(GameType type, const QString& previous);

BuildScript buildScript(const BuildInputs& in);

struct GameArgsInputs {
    int svPure = 1, fsGame = 0, botEnable = 1, devmap = 1; // box values 0, 1 or 2
    QString gameName;
};
enum class GameArgsVariant { Startup, Ok }; // start-up bot pieces end with a blank
// Starts from the empty text: an sv_pure value other than 0 or 1 leaves only the later pieces.
QString gameArgs(const GameArgsInputs& in, GameArgsVariant variant);

// `homePath`, when not empty, is where the engine finds the maps: its own folder is elsewhere.
QString gameLine(const QString& gameExePath, const QString& gameTypeArg, const QString& gameArgs,
    const QString& mapBase, const QString& homePath = {});

struct BotInputs {
    QString sep = QStringLiteral("/");
    QString bspcPath, folder, file;
    BotSettings settings;
};
QString botLine(const BotInputs& in);

// A script line has no escape for a double quote inside a quoted path, nor for a line break:
// returns the first text that holds a CR, an LF or a double quote.
std::optional<QString> unsafeForScript(const QStringList& texts);

// The words of "More options", split at blanks.
QStringList moreWords(const QString& more);

// An option value goes into the line unquoted as typed, so a double quote, "<", ">", a line
// break or a blank inside it would change what the line runs: the first such value among those
// the line would carry (ticked, not blank, the stage in mode Custom). "More options" takes words,
// so only its blanks are allowed.
inline constexpr const char* kMoreOptions = "More options";
struct UnsafeOption {
    QString stage, option, value;
};
std::optional<UnsafeOption> unsafeOptionValue(const BuildInputs& in);
std::optional<UnsafeOption> unsafeOptionValue(const BotInputs& in);

// CR LF after every line, 8-bit local encoding; no lines give an empty file.
QByteArray renderScript(const QStringList& lines);

// Replaces the file whole (written aside, then renamed over it; the old file's mode is kept);
// returns the reason when it cannot be written, and then the old file stays as it was.
Status writeScriptFile(const QString& path, const QStringList& lines);
// Creates the file empty or empties it in place.
Status emptyFile(const QString& path);

} // namespace tessark::scripttext
