#include "KeyTable.h"

#include "OptionTables.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace tessark::settings {

namespace {

using enum Form;
using enum Routine;
using enum Access;
using enum Owner;
using scripttext::BotOption;

// clang-format off
constexpr KeyDef kMainKeys[] = {
    // MAIN, in the order the MAIN loader and saver copy them.
    {"MAIN", "Mintotray",  Flag, "False", Main, LoadSave, MainWindow, "minimizeToTray"},
    {"MAIN", "Minbuild",   Flag, "False", Main, LoadSave, MainWindow, "minimizeOnBuild"},
    {"MAIN", "Log",        Flag, "False", Main, LoadSave, MainWindow, "logOutput"},
    {"MAIN", "Connect",    Flag, "False", Main, LoadSave, MainWindow, "connectCompiler"},
    {"MAIN", "LoadLast",   Flag, "False", Main, LoadSave, MainWindow, "loadLastMap"},
    // The game dialog's keys: loaded here, saved only by that dialog's OK.
    {"MAIN", "devmap",     Box,  "1",     Main, LoadOnly, GameDialog, "devmap"},
    {"MAIN", "bot_enable", Box,  "1",     Main, LoadOnly, GameDialog, "botEnable"},
    {"MAIN", "sv_pure",    Box,  "1",     Main, LoadOnly, GameDialog, "svPure"},
    {"MAIN", "fs_game",    Box,  "0",     Main, LoadOnly, GameDialog, "fsGame"},
    {"MAIN", "gamename",   Text, "",      Main, LoadOnly, GameDialog, "gameName"},
    // Written by the MAIN saver only; the start-up and the automation read them directly.
    {"MAIN", "Version",    Text, "0",     Main, SaveOnly, Shared, "Version"},
    {"MAIN", "Quake3path", Text, "",      Main, SaveOnly, Shared, "gamePath"},
    {"MAIN", "Q3map.exe",  Text, "",      Main, SaveOnly, Shared, "q3mapPath"},
    {"MAIN", "Bspc.exe",   Text, "",      Main, SaveOnly, Shared, "bspcPath"},
    {"MAIN", "GameExe",    Text, "",      Main, SaveOnly, Shared, "gameProgram"},
    {"MAIN", "GameData",   Text, "",      Main, SaveOnly, Shared, "gameDataPath"},
    {"MAIN", "Filetype",   Text, "*.map", Main, SaveOnly, MainWindow, "fileType"},
    {"MAIN", "LastFile",   Text, "",      Main, SaveOnly, MainWindow, "mapList"},
    // Stage modes live in the stage sections but belong to the MAIN routines.
    {"BSP",    "None",   Flag, "False", Main, LoadSave, MainWindow, "bspNone"},
    {"BSP",    "Normal", Flag, "True",  Main, LoadSave, MainWindow, "bspNormal"},
    {"BSP",    "Custom", Flag, "False", Main, LoadSave, MainWindow, "bspCustom"},
    {"VIS",    "None",   Flag, "False", Main, LoadSave, MainWindow, "visNone"},
    {"VIS",    "Normal", Flag, "True",  Main, LoadSave, MainWindow, "visNormal"},
    {"VIS",    "Custom", Flag, "False", Main, LoadSave, MainWindow, "visCustom"},
    {"LIGHT",  "None",   Flag, "False", Main, LoadSave, MainWindow, "lightNone"},
    {"LIGHT",  "Normal", Flag, "True",  Main, LoadSave, MainWindow, "lightNormal"},
    {"LIGHT",  "Custom", Flag, "False", Main, LoadSave, MainWindow, "lightCustom"},
    {"VLIGHT", "None",   Flag, "True",  Main, LoadSave, MainWindow, "vlightNone"},
    {"VLIGHT", "Normal", Flag, "False", Main, LoadSave, MainWindow, "vlightNormal"},
    {"VLIGHT", "Custom", Flag, "False", Main, LoadSave, MainWindow, "vlightCustom"},
    // Game type, held by the game dialog but copied with MAIN.
    {"MAIN", "Ffa",    Flag, "True",  Main, LoadSave, GameDialog, "ffa"},
    {"MAIN", "1on1",   Flag, "False", Main, LoadSave, GameDialog, "oneOnOne"},
    {"MAIN", "Teamdm", Flag, "False", Main, LoadSave, GameDialog, "teamDm"},
    {"MAIN", "Ctf",    Flag, "False", Main, LoadSave, GameDialog, "ctf"},
    // Newer than the rest, so last: the older keys keep their places.
    {"MAIN", "StopOnError", Flag, "False", Main, LoadSave, MainWindow, "stopOnError"},
};

constexpr KeyDef kMiscKeys[] = {
    {"MISC", "BSPPause",    Box, "0", Misc, LoadSave, MainWindow, "pauseAfterBsp"},
    {"MISC", "VISPause",    Box, "0", Misc, LoadSave, MainWindow, "pauseAfterVis"},
    {"MISC", "LIGHTPause",  Box, "1", Misc, LoadSave, MainWindow, "pauseAfterLight"},
    {"MISC", "VLIGHTPause", Box, "0", Misc, LoadSave, MainWindow, "pauseAfterVlight"},
    {"MISC", "Runq3",       Box, "0", Misc, LoadSave, MainWindow, "runGameAfterBuild"},
    {"BSPC", "Basicaas",    Box, "0", Misc, LoadSave, MainWindow, "basicAas"},
};

constexpr KeyDef kBotModeKeys[] = {
    {"BSPC", "Bsp2aas",      Flag, "True",  Bspc, LoadSave, BotFileDialog, "bsp2aas"},
    {"BSPC", "Bsp2map",      Flag, "False", Bspc, LoadSave, BotFileDialog, "bsp2map"},
    {"BSPC", "Cluster",      Flag, "False", Bspc, LoadSave, BotFileDialog, "cluster"},
    {"BSPC", "Reach",        Flag, "False", Bspc, LoadSave, BotFileDialog, "reach"},
};
// clang-format on

// A store key of an option row: its tick box (Box) or its field (Text).
struct Slot {
    std::size_t row;
    Form form;
};

// LIGHT and BSPC copy their keys in an order older than their lines'. LIGHT's rows by their
// places: area, border, v, extra, extrawide, patchshadows, notrace, point, threads, samplesize,
// novertex, nogrid, then the fields of area, point, threads and samplesize.
constexpr Slot kLightOrder[] = { { 0, Box }, { 1, Box }, { 2, Box }, { 3, Box }, { 4, Box }, { 5, Box },
    { 6, Box }, { 9, Box }, { 11, Box }, { 10, Box }, { 7, Box }, { 8, Box }, { 0, Text }, { 9, Text },
    { 11, Text }, { 10, Text } };

constexpr Slot botSlot(BotOption option, Form form)
{
    return { static_cast<std::size_t>(option), form };
}
constexpr Slot kBotOrder[] = { botSlot(BotOption::Cfg, Box), botSlot(BotOption::Breadthfirst, Box),
    botSlot(BotOption::Freetree, Box), botSlot(BotOption::Threads, Box), botSlot(BotOption::Output, Box),
    botSlot(BotOption::Nobrushmerge, Box), botSlot(BotOption::Nocsg, Box), botSlot(BotOption::Noliquids, Box),
    botSlot(BotOption::Noverbose, Box), botSlot(BotOption::Optimize, Box), botSlot(BotOption::Threads, Text),
    botSlot(BotOption::Output, Text), botSlot(BotOption::Cfg, Text) };

// The keys of an option table in the order its routine copies them: `order`, then what it leaves
// out, tick boxes before fields. A field loads after its box, which may clear it as it goes clear.
void addOptionKeys(std::vector<KeyDef>& keys, const scripttext::OptionTable& table, Routine routine,
    Owner owner, std::span<const Slot> order = {})
{
    std::vector<Slot> sequence(order.begin(), order.end());
    const auto listed = [&](std::size_t row, Form form) {
        for (const Slot& slot : sequence)
            if (slot.row == row && slot.form == form)
                return true;
        return false;
    };
    for (Form form : { Box, Text })
        for (std::size_t row = 0; row < table.rows.size(); ++row)
            if ((form == Box || table.rows[row].valueKey) && !listed(row, form))
                sequence.push_back({ row, form });
    for (const Slot& slot : sequence) {
        const scripttext::OptionRow& r = table.rows[slot.row];
        const bool box = slot.form == Box;
        keys.push_back({ table.section, box ? r.key : r.valueKey, slot.form,
            box ? r.boxDefault : r.valueDefault, routine, LoadSave, owner, nullptr, int(slot.row) });
    }
}

// "More options", the free words of a stage or of the bot file, after the table's own keys.
void addMoreKey(std::vector<KeyDef>& keys, const scripttext::OptionTable& table, Routine routine, Owner owner)
{
    keys.push_back({ table.section, "More", Text, "", routine, LoadSave, owner, "moreOptions" });
}

const std::vector<KeyDef>& allKeys()
{
    static const std::vector<KeyDef> keys = [] {
        std::vector<KeyDef> k(std::begin(kMainKeys), std::end(kMainKeys));
        addOptionKeys(k, scripttext::bspOptions(), Bsp, BspDialog);
        addMoreKey(k, scripttext::bspOptions(), Bsp, BspDialog);
        addOptionKeys(k, scripttext::visOptions(), Vis, VisDialog);
        addMoreKey(k, scripttext::visOptions(), Vis, VisDialog);
        addOptionKeys(k, scripttext::lightOptions(), Light, LightDialog, kLightOrder);
        addMoreKey(k, scripttext::lightOptions(), Light, LightDialog);
        addOptionKeys(k, scripttext::vlightOptions(), Vlight, VlightDialog);
        addMoreKey(k, scripttext::vlightOptions(), Vlight, VlightDialog);
        k.insert(k.end(), std::begin(kMiscKeys), std::end(kMiscKeys));
        // Mode buttons first: their enabling rules run before the boxes get their values.
        k.insert(k.end(), std::begin(kBotModeKeys), std::end(kBotModeKeys));
        addOptionKeys(k, scripttext::botOptions(), Bspc, BotFileDialog, kBotOrder);
        addMoreKey(k, scripttext::botOptions(), Bspc, BotFileDialog);
        return k;
    }();
    return keys;
}

constexpr int kRoutines = 7;

struct RoutineRows {
    std::array<std::vector<const KeyDef*>, kRoutines> load;
    std::array<std::vector<const KeyDef*>, kRoutines> save;
    RoutineRows()
    {
        for (const KeyDef& k : allKeys()) {
            const auto r = static_cast<std::size_t>(k.routine);
            if (k.access != SaveOnly)
                load[r].push_back(&k);
            if (k.access != LoadOnly)
                save[r].push_back(&k);
        }
    }
};

const RoutineRows& routineRows()
{
    static const RoutineRows rows;
    return rows;
}

} // namespace

std::span<const KeyDef> keyTable()
{
    return allKeys();
}

std::span<const KeyDef* const> rowsOf(Routine routine, bool forLoad)
{
    const auto r = static_cast<std::size_t>(routine);
    return forLoad ? routineRows().load[r] : routineRows().save[r];
}

const KeyDef& keyDef(const char* section, const char* key)
{
    for (const KeyDef& k : allKeys())
        if (std::strcmp(k.section, section) == 0 && std::strcmp(k.key, key) == 0)
            return k;
    throw std::out_of_range(std::string("no settings key ") + section + "/" + key);
}

} // namespace tessark::settings
