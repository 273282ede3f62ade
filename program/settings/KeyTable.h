#pragma once

#include <QString>
#include <span>
#include <vector>

namespace tessark::settings {

enum class Form { Box, Flag, Text };

// The routine pair (a loader and a saver) that copies a key.
enum class Routine { Main, Bsp, Vis, Light, Vlight, Misc, Bspc };

// Which direction of its routine pair copies the key.
enum class Access { LoadSave, LoadOnly, SaveOnly };

// The model's value that a key holds. Where the value is one of several alike (a stage's mode,
// its pause, an option row), KeyDef::set and KeyDef::option say which.
enum class Field {
    Switch, // of the Options menu: set is a Switch
    GameBox, // of the game dialog: set is a GameBox
    ModName,
    Version, // nothing holds it: always written as kVersion
    GamePath,
    MapCompiler,
    BotCompiler,
    GameProgram,
    GameData,
    FileType,
    LastFile,
    ModeNone, // the stage modes: set is a Stage
    ModeNormal,
    ModeCustom,
    GameType, // set is a GameType
    Pause, // set is a Stage
    RunGame,
    BasicAas,
    BotMode, // set is a BotMode
    OptionBox, // set is an OptionSet, option the row
    OptionField,
    More, // set is an OptionSet
    BotFileInBuild,
};

struct KeyDef {
    const char* section;
    const char* key;
    Form form;
    const char* defaultText;
    Routine routine;
    Access access;
    Field field;
    int set = 0;
    int option = -1; // an option's row in its table
    // Newer than the classic sections: not written while it holds its default and the file has
    // none, so that a store that never used it is saved as before.
    bool writtenOnceSet = false;
};

inline constexpr const char* kApplication = "Orvane";
inline constexpr const char* kVersion = "1.4";

// Every key of the store, once; the options' keys come from their option tables. Within a
// routine the rows stand in the order the routine copies them, so the loaders and savers only
// walk the table.
std::span<const KeyDef> keyTable();

// The rows of one routine in its order, for one direction.
std::span<const KeyDef* const> rowsOf(Routine routine, bool forLoad);

// Looks up a row of the table; asking for a key that is not in it is a programming error.
const KeyDef& keyDef(const char* section, const char* key);
// The rows of one model field, in the table's order.
std::vector<const KeyDef*> rowsOf(Field field);

} // namespace tessark::settings
