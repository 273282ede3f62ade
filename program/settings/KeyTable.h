#pragma once

#include <QString>
#include <span>

namespace tessark::settings {

enum class Form { Box, Flag, Text };

// The routine pair (a loader and a saver) that copies a key.
enum class Routine { Main, Bsp, Vis, Light, Vlight, Misc, Bspc };

// Which direction of its routine pair copies the key.
enum class Access { LoadSave, LoadOnly, SaveOnly };

// The window (or the shared strings) whose control holds the key.
enum class Owner {
    MainWindow,
    BspDialog,
    VisDialog,
    LightDialog,
    VlightDialog,
    BotFileDialog,
    GameDialog,
    Shared
};

struct KeyDef {
    const char* section;
    const char* key;
    Form form;
    const char* defaultText;
    Routine routine;
    Access access;
    Owner owner;
    const char* control; // object name of the control, or the shared string's name
    int option = -1; // for a stage's or the bot file's option: its row in the owner's table
};

inline constexpr const char* kApplication = "Orvane";
inline constexpr const char* kVersion = "1.4";

// Every key of the store, once; the options' keys come from their option tables. Within a
// routine the rows stand in the order the routine copies them, so the loaders and savers only
// walk the table.
std::span<const KeyDef> keyTable();

// The rows of one routine in its order, for one direction.
std::span<const KeyDef* const> rowsOf(Routine routine, bool forLoad);

// Looks up a row; throws std::out_of_range for a key that is not in the table.
const KeyDef& keyDef(const char* section, const char* key);

} // namespace tessark::settings
