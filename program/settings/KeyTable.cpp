#include "settings/KeyTable.h"

#include "scripttext/OptionTables.h"
#include "settings/Model.h"

#include <array>
#include <cstring>
#include <vector>

namespace tessark::settings {

namespace {

using enum Form;
using enum Routine;
using enum Access;
using F = Field;

constexpr int sw(Switch s)
{
    return int(s);
}
constexpr int gb(GameBox b)
{
    return int(b);
}
constexpr int st(Stage s)
{
    return int(s);
}
constexpr int gt(scripttext::GameType t)
{
    return int(t);
}
constexpr int bm(scripttext::BotMode m)
{
    return int(m);
}

// clang-format off
constexpr KeyDef kMainKeys[] = {
    // MAIN, in the order the MAIN loader and saver copy them.
    {"MAIN", "Mintotray",  Flag, "False", Main, LoadSave, F::Switch, sw(Switch::MinimizeToTray)},
    {"MAIN", "Minbuild",   Flag, "False", Main, LoadSave, F::Switch, sw(Switch::MinimizeOnBuild)},
    {"MAIN", "Log",        Flag, "False", Main, LoadSave, F::Switch, sw(Switch::Log)},
    {"MAIN", "Connect",    Flag, "False", Main, LoadSave, F::Switch, sw(Switch::Connect)},
    {"MAIN", "LoadLast",   Flag, "False", Main, LoadSave, F::Switch, sw(Switch::LoadLast)},
    // The game dialog's keys: loaded here, saved only by that dialog's OK.
    {"MAIN", "devmap",     Box,  "1",     Main, LoadOnly, F::GameBox, gb(GameBox::Devmap)},
    {"MAIN", "bot_enable", Box,  "1",     Main, LoadOnly, F::GameBox, gb(GameBox::BotEnable)},
    {"MAIN", "sv_pure",    Box,  "1",     Main, LoadOnly, F::GameBox, gb(GameBox::SvPure)},
    {"MAIN", "fs_game",    Box,  "0",     Main, LoadOnly, F::GameBox, gb(GameBox::FsGame)},
    {"MAIN", "gamename",   Text, "",      Main, LoadOnly, F::ModName},
    // Written by the MAIN saver only; the start-up and the automation read them directly.
    {"MAIN", "Version",    Text, "0",     Main, SaveOnly, F::Version},
    {"MAIN", "Quake3path", Text, "",      Main, SaveOnly, F::GamePath},
    {"MAIN", "Q3map.exe",  Text, "",      Main, SaveOnly, F::MapCompiler},
    {"MAIN", "Bspc.exe",   Text, "",      Main, SaveOnly, F::BotCompiler},
    {"MAIN", "GameExe",    Text, "",      Main, SaveOnly, F::GameProgram},
    {"MAIN", "GameData",   Text, "",      Main, SaveOnly, F::GameData},
    {"MAIN", "Filetype",   Text, "*.map", Main, SaveOnly, F::FileType},
    {"MAIN", "LastFile",   Text, "",      Main, SaveOnly, F::LastFile},
    // Stage modes live in the stage sections but belong to the MAIN routines.
    {"BSP",    "None",   Flag, "False", Main, LoadSave, F::ModeNone,   st(Stage::Bsp)},
    {"BSP",    "Normal", Flag, "True",  Main, LoadSave, F::ModeNormal, st(Stage::Bsp)},
    {"BSP",    "Custom", Flag, "False", Main, LoadSave, F::ModeCustom, st(Stage::Bsp)},
    {"VIS",    "None",   Flag, "False", Main, LoadSave, F::ModeNone,   st(Stage::Vis)},
    {"VIS",    "Normal", Flag, "True",  Main, LoadSave, F::ModeNormal, st(Stage::Vis)},
    {"VIS",    "Custom", Flag, "False", Main, LoadSave, F::ModeCustom, st(Stage::Vis)},
    {"LIGHT",  "None",   Flag, "False", Main, LoadSave, F::ModeNone,   st(Stage::Light)},
    {"LIGHT",  "Normal", Flag, "True",  Main, LoadSave, F::ModeNormal, st(Stage::Light)},
    {"LIGHT",  "Custom", Flag, "False", Main, LoadSave, F::ModeCustom, st(Stage::Light)},
    {"VLIGHT", "None",   Flag, "True",  Main, LoadSave, F::ModeNone,   st(Stage::Vlight)},
    {"VLIGHT", "Normal", Flag, "False", Main, LoadSave, F::ModeNormal, st(Stage::Vlight)},
    {"VLIGHT", "Custom", Flag, "False", Main, LoadSave, F::ModeCustom, st(Stage::Vlight)},
    // Game type, held by the game dialog but copied with MAIN.
    {"MAIN", "Ffa",    Flag, "True",  Main, LoadSave, F::GameType, gt(scripttext::GameType::Ffa)},
    {"MAIN", "1on1",   Flag, "False", Main, LoadSave, F::GameType, gt(scripttext::GameType::OneOnOne)},
    {"MAIN", "Teamdm", Flag, "False", Main, LoadSave, F::GameType, gt(scripttext::GameType::TeamDm)},
    {"MAIN", "Ctf",    Flag, "False", Main, LoadSave, F::GameType, gt(scripttext::GameType::Ctf)},
    // Newer than the rest, so last: the older keys keep their places.
    {"MAIN", "StopOnError", Flag, "False", Main, LoadSave, F::Switch, sw(Switch::StopOnError)},
};

constexpr KeyDef kMiscKeys[] = {
    {"MISC", "BSPPause",    Box, "0", Misc, LoadSave, F::Pause, st(Stage::Bsp)},
    {"MISC", "VISPause",    Box, "0", Misc, LoadSave, F::Pause, st(Stage::Vis)},
    {"MISC", "LIGHTPause",  Box, "1", Misc, LoadSave, F::Pause, st(Stage::Light)},
    {"MISC", "VLIGHTPause", Box, "0", Misc, LoadSave, F::Pause, st(Stage::Vlight)},
    {"MISC", "Runq3",       Box, "0", Misc, LoadSave, F::RunGame},
    {"BSPC", "Basicaas",    Box, "0", Misc, LoadSave, F::BasicAas},
    {"Build", "BotFile",    Flag, "False", Misc, LoadSave, F::BotFileInBuild, 0, -1, true},
};

constexpr KeyDef kBotModeKeys[] = {
    {"BSPC", "Bsp2aas",      Flag, "True",  Bspc, LoadSave, F::BotMode, bm(scripttext::BotMode::Bsp2aas)},
    {"BSPC", "Bsp2map",      Flag, "False", Bspc, LoadSave, F::BotMode, bm(scripttext::BotMode::Bsp2map)},
    {"BSPC", "Cluster",      Flag, "False", Bspc, LoadSave, F::BotMode, bm(scripttext::BotMode::Cluster)},
    {"BSPC", "Reach",        Flag, "False", Bspc, LoadSave, F::BotMode, bm(scripttext::BotMode::Reach)},
};
// clang-format on

// A store key of an option row: its tick box (Box) or its field (Text).
struct Slot {
    std::size_t row;
    Form form;
};

// The keys of an option table in the order its routine copies them: the table's key order, then
// what it leaves out, tick boxes before fields. A field loads after its box, which may clear it
// as it goes clear.
void addOptionKeys(std::vector<KeyDef>& keys, OptionSet set, Routine routine)
{
    const scripttext::OptionTable& table = tableOf(set);
    std::vector<Slot> sequence;
    for (const char* key : table.keyOrder)
        for (std::size_t row = 0; row < table.rows.size(); ++row) {
            const scripttext::OptionRow& r = table.rows[row];
            if (std::strcmp(r.key, key) == 0)
                sequence.push_back({ row, Box });
            else if (r.valueKey && std::strcmp(r.valueKey, key) == 0)
                sequence.push_back({ row, Text });
        }
    Q_ASSERT(sequence.size() == table.keyOrder.size());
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
        keys.push_back(
            { table.section, box ? r.key : r.valueKey, slot.form, box ? r.boxDefault : r.valueDefault,
                routine, LoadSave, box ? F::OptionBox : F::OptionField, int(set), int(slot.row) });
    }
    // "More options", the free words of a stage or of the bot file, after the table's own keys.
    keys.push_back({ table.section, "More", Text, "", routine, LoadSave, F::More, int(set) });
}

const std::vector<KeyDef>& allKeys()
{
    static const std::vector<KeyDef> keys = [] {
        std::vector<KeyDef> k(std::begin(kMainKeys), std::end(kMainKeys));
        addOptionKeys(k, OptionSet::Bsp, Bsp);
        addOptionKeys(k, OptionSet::Vis, Vis);
        addOptionKeys(k, OptionSet::Light, Light);
        addOptionKeys(k, OptionSet::Vlight, Vlight);
        k.insert(k.end(), std::begin(kMiscKeys), std::end(kMiscKeys));
        // Mode buttons first: their rules run before the boxes get their values.
        k.insert(k.end(), std::begin(kBotModeKeys), std::end(kBotModeKeys));
        addOptionKeys(k, OptionSet::Bot, Bspc);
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
    qFatal("no settings key %s/%s", section, key);
}

std::vector<const KeyDef*> rowsOf(Field field)
{
    std::vector<const KeyDef*> rows;
    for (const KeyDef& k : allKeys())
        if (k.field == field)
            rows.push_back(&k);
    return rows;
}

} // namespace tessark::settings
