#include "KeyTable.h"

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

// clang-format off
constexpr KeyDef kKeys[] = {
    // MAIN, in the order the MAIN loader and saver copy them.
    {"MAIN", "Mintotray",  Flag, "False", Main, LoadSave, MainWindow, "Min_tray"},
    {"MAIN", "Minbuild",   Flag, "False", Main, LoadSave, MainWindow, "Min_Build"},
    {"MAIN", "Log",        Flag, "False", Main, LoadSave, MainWindow, "Log"},
    {"MAIN", "Connect",    Flag, "False", Main, LoadSave, MainWindow, "Connect"},
    {"MAIN", "LoadLast",   Flag, "False", Main, LoadSave, MainWindow, "LoadLast"},
    // The game dialog's keys: loaded here, saved only by that dialog's OK.
    {"MAIN", "devmap",     Box,  "1",     Main, LoadOnly, GameDialog, "Check2"},
    {"MAIN", "bot_enable", Box,  "1",     Main, LoadOnly, GameDialog, "Check4"},
    {"MAIN", "sv_pure",    Box,  "1",     Main, LoadOnly, GameDialog, "Check1"},
    {"MAIN", "fs_game",    Box,  "0",     Main, LoadOnly, GameDialog, "Check3"},
    {"MAIN", "gamename",   Text, "",      Main, LoadOnly, GameDialog, "Text1"},
    // Written by the MAIN saver only; the start-up and the automation read them directly.
    {"MAIN", "Version",    Text, "0",     Main, SaveOnly, Shared, "Version"},
    {"MAIN", "Quake3path", Text, "",      Main, SaveOnly, Shared, "GamePath"},
    {"MAIN", "Q3map.exe",  Text, "",      Main, SaveOnly, Shared, "Q3mapPath"},
    {"MAIN", "Bspc.exe",   Text, "",      Main, SaveOnly, Shared, "BspcPath"},
    {"MAIN", "Filetype",   Text, "*.map", Main, SaveOnly, MainWindow, "Combo1"},
    {"MAIN", "LastFile",   Text, "",      Main, SaveOnly, MainWindow, "File1"},
    // Stage modes live in the stage sections but belong to the MAIN routines.
    {"BSP",    "None",   Flag, "False", Main, LoadSave, MainWindow, "Option1"},
    {"BSP",    "Normal", Flag, "True",  Main, LoadSave, MainWindow, "Option2"},
    {"BSP",    "Custom", Flag, "False", Main, LoadSave, MainWindow, "Option9"},
    {"VIS",    "None",   Flag, "False", Main, LoadSave, MainWindow, "Option3"},
    {"VIS",    "Normal", Flag, "True",  Main, LoadSave, MainWindow, "Option4"},
    {"VIS",    "Custom", Flag, "False", Main, LoadSave, MainWindow, "Option5"},
    {"LIGHT",  "None",   Flag, "False", Main, LoadSave, MainWindow, "Option6"},
    {"LIGHT",  "Normal", Flag, "True",  Main, LoadSave, MainWindow, "Option7"},
    {"LIGHT",  "Custom", Flag, "False", Main, LoadSave, MainWindow, "Option8"},
    {"VLIGHT", "None",   Flag, "True",  Main, LoadSave, MainWindow, "Option10"},
    {"VLIGHT", "Normal", Flag, "False", Main, LoadSave, MainWindow, "Option11"},
    {"VLIGHT", "Custom", Flag, "False", Main, LoadSave, MainWindow, "Option12"},
    // Game type, held by the game dialog but copied with MAIN.
    {"MAIN", "Ffa",    Flag, "True",  Main, LoadSave, GameDialog, "Option10"},
    {"MAIN", "1on1",   Flag, "False", Main, LoadSave, GameDialog, "Option11"},
    {"MAIN", "Teamdm", Flag, "False", Main, LoadSave, GameDialog, "Option12"},
    {"MAIN", "Ctf",    Flag, "False", Main, LoadSave, GameDialog, "Option13"},

    {"BSP", "Draw",            Box,  "0", Bsp, LoadSave, BSPForm, "Check5"},
    {"BSP", "Expand",          Box,  "0", Bsp, LoadSave, BSPForm, "Check6"},
    {"BSP", "Fakemap",         Box,  "0", Bsp, LoadSave, BSPForm, "Check7"},
    {"BSP", "Fulldetail",      Box,  "0", Bsp, LoadSave, BSPForm, "Check8"},
    {"BSP", "Glview",          Box,  "0", Bsp, LoadSave, BSPForm, "Check23"},
    {"BSP", "Leaktest",        Box,  "0", Bsp, LoadSave, BSPForm, "Check10"},
    {"BSP", "Micro",           Box,  "0", Bsp, LoadSave, BSPForm, "Check11"},
    {"BSP", "Nocurves",        Box,  "0", Bsp, LoadSave, BSPForm, "Check12"},
    {"BSP", "Nodetail",        Box,  "0", Bsp, LoadSave, BSPForm, "Check13"},
    {"BSP", "Nofill",          Box,  "0", Bsp, LoadSave, BSPForm, "Check14"},
    {"BSP", "Nofog",           Box,  "0", Bsp, LoadSave, BSPForm, "Check15"},
    {"BSP", "Noopt",           Box,  "0", Bsp, LoadSave, BSPForm, "Check16"},
    {"BSP", "Nosubdivide",     Box,  "0", Bsp, LoadSave, BSPForm, "Check17"},
    {"BSP", "Notjunc",         Box,  "0", Bsp, LoadSave, BSPForm, "Check18"},
    {"BSP", "Nowater",         Box,  "0", Bsp, LoadSave, BSPForm, "Check19"},
    {"BSP", "Onlyents",        Box,  "0", Bsp, LoadSave, BSPForm, "Check20"},
    {"BSP", "Onlytextures",    Box,  "0", Bsp, LoadSave, BSPForm, "Check21"},
    {"BSP", "Verbose",         Box,  "0", Bsp, LoadSave, BSPForm, "Check24"},
    {"BSP", "Verboseentities", Box,  "0", Bsp, LoadSave, BSPForm, "Check22"},
    {"BSP", "Threads",         Box,  "0", Bsp, LoadSave, BSPForm, "Check26"},
    {"BSP", "Threads#",        Text, "",  Bsp, LoadSave, BSPForm, "Text1"},

    {"VIS", "Fast",     Box,  "0", Vis, LoadSave, VISForm, "Check1"},
    {"VIS", "Sort",     Box,  "0", Vis, LoadSave, VISForm, "Check37"},
    {"VIS", "Saveprt",  Box,  "0", Vis, LoadSave, VISForm, "Check38"},
    {"VIS", "Threads",  Box,  "0", Vis, LoadSave, VISForm, "Check39"},
    {"VIS", "Verbose",  Box,  "0", Vis, LoadSave, VISForm, "Check40"},
    {"VIS", "Threads#", Text, "",  Vis, LoadSave, VISForm, "Text5"},

    {"LIGHT", "Area",         Box,  "0",     Light, LoadSave, LIGHTForm, "Check27"},
    {"LIGHT", "Border",       Box,  "0",     Light, LoadSave, LIGHTForm, "Check28"},
    {"LIGHT", "V",            Box,  "0",     Light, LoadSave, LIGHTForm, "Check29"},
    {"LIGHT", "Extra",        Box,  "0",     Light, LoadSave, LIGHTForm, "Check35"},
    {"LIGHT", "Extrawide",    Box,  "0",     Light, LoadSave, LIGHTForm, "Check30"},
    {"LIGHT", "Patchshadows", Box,  "0",     Light, LoadSave, LIGHTForm, "Check31"},
    {"LIGHT", "Notrace",      Box,  "0",     Light, LoadSave, LIGHTForm, "Check32"},
    {"LIGHT", "Point",        Box,  "0",     Light, LoadSave, LIGHTForm, "Check33"},
    {"LIGHT", "Threads",      Box,  "0",     Light, LoadSave, LIGHTForm, "Check34"},
    {"LIGHT", "Samplesize",   Box,  "0",     Light, LoadSave, LIGHTForm, "Check1"},
    {"LIGHT", "Novertex",     Box,  "0",     Light, LoadSave, LIGHTForm, "Check2"},
    {"LIGHT", "Nogrid",       Box,  "0",     Light, LoadSave, LIGHTForm, "Check3"},
    {"LIGHT", "Area#",        Text, "0",     Light, LoadSave, LIGHTForm, "Text3"},
    {"LIGHT", "Point#",       Text, "0",     Light, LoadSave, LIGHTForm, "Text2"},
    {"LIGHT", "Threads#",     Text, "0",     Light, LoadSave, LIGHTForm, "Text4"},
    {"LIGHT", "Samplesize#",  Text, "16x16", Light, LoadSave, LIGHTForm, "Text1"},

    {"VLIGHT", "Area",           Box,  "0",     Vlight, LoadSave, VLIGHTForm, "Check27"},
    {"VLIGHT", "Noalphashading", Box,  "0",     Vlight, LoadSave, VLIGHTForm, "Check28"},
    {"VLIGHT", "Nostiching",     Box,  "0",     Vlight, LoadSave, VLIGHTForm, "Check29"},
    {"VLIGHT", "Nocolorshading", Box,  "0",     Vlight, LoadSave, VLIGHTForm, "Check35"},
    {"VLIGHT", "Novertex",       Box,  "0",     Vlight, LoadSave, VLIGHTForm, "Check30"},
    {"VLIGHT", "Nogrid",         Box,  "0",     Vlight, LoadSave, VLIGHTForm, "Check31"},
    {"VLIGHT", "V",              Box,  "0",     Vlight, LoadSave, VLIGHTForm, "Check32"},
    {"VLIGHT", "Point",          Box,  "0",     Vlight, LoadSave, VLIGHTForm, "Check33"},
    {"VLIGHT", "Threads",        Box,  "0",     Vlight, LoadSave, VLIGHTForm, "Check34"},
    {"VLIGHT", "Samplesize",     Box,  "0",     Vlight, LoadSave, VLIGHTForm, "Check1"},
    {"VLIGHT", "Area#",          Text, "0",     Vlight, LoadSave, VLIGHTForm, "Text3"},
    {"VLIGHT", "Point#",         Text, "0",     Vlight, LoadSave, VLIGHTForm, "Text2"},
    {"VLIGHT", "Threads#",       Text, "0",     Vlight, LoadSave, VLIGHTForm, "Text4"},
    {"VLIGHT", "Samplesize#",    Text, "16x16", Vlight, LoadSave, VLIGHTForm, "Text1"},

    {"MISC", "BSPPause",    Box, "0", Misc, LoadSave, MainWindow, "Check1"},
    {"MISC", "VISPause",    Box, "0", Misc, LoadSave, MainWindow, "Check2"},
    {"MISC", "LIGHTPause",  Box, "1", Misc, LoadSave, MainWindow, "Check3"},
    {"MISC", "VLIGHTPause", Box, "0", Misc, LoadSave, MainWindow, "Check6"},
    {"MISC", "Runq3",       Box, "0", Misc, LoadSave, MainWindow, "Check5"},
    {"BSPC", "Basicaas",    Box, "0", Misc, LoadSave, MainWindow, "Check4"},

    // Mode buttons first: their enabling rules run before the boxes get their values.
    {"BSPC", "Bsp2aas",      Flag, "True",  Bspc, LoadSave, BotFileDialog, "Option1"},
    {"BSPC", "Bsp2map",      Flag, "False", Bspc, LoadSave, BotFileDialog, "Option2"},
    {"BSPC", "Cluster",      Flag, "False", Bspc, LoadSave, BotFileDialog, "Option3"},
    {"BSPC", "Reach",        Flag, "False", Bspc, LoadSave, BotFileDialog, "Option4"},
    {"BSPC", "Cfg",          Box,  "0",     Bspc, LoadSave, BotFileDialog, "Check1"},
    {"BSPC", "Breathfirst",  Box,  "0",     Bspc, LoadSave, BotFileDialog, "Check9"},
    {"BSPC", "Freetree",     Box,  "0",     Bspc, LoadSave, BotFileDialog, "Check12"},
    {"BSPC", "Threads",      Box,  "0",     Bspc, LoadSave, BotFileDialog, "Check6"},
    {"BSPC", "Output",       Box,  "0",     Bspc, LoadSave, BotFileDialog, "Check5"},
    {"BSPC", "Nobrushmerge", Box,  "0",     Bspc, LoadSave, BotFileDialog, "Check10"},
    {"BSPC", "Nocsg",        Box,  "0",     Bspc, LoadSave, BotFileDialog, "Check13"},
    {"BSPC", "Noliquids",    Box,  "0",     Bspc, LoadSave, BotFileDialog, "Check11"},
    {"BSPC", "Noverbose",    Box,  "0",     Bspc, LoadSave, BotFileDialog, "Check8"},
    {"BSPC", "Optimize",     Box,  "0",     Bspc, LoadSave, BotFileDialog, "Check14"},
    {"BSPC", "Threads#",     Text, "0",     Bspc, LoadSave, BotFileDialog, "Text1"},
    {"BSPC", "Outputpath",   Text, "",      Bspc, LoadSave, BotFileDialog, "Text2"},
    {"BSPC", "Cfgpath",      Text, "",      Bspc, LoadSave, BotFileDialog, "Text4"},
};
// clang-format on

constexpr int kRoutines = 7;

struct RoutineRows {
    std::array<std::vector<const KeyDef*>, kRoutines> load;
    std::array<std::vector<const KeyDef*>, kRoutines> save;
    RoutineRows()
    {
        for (const KeyDef& k : kKeys) {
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

std::span<const KeyDef> keyTable() { return kKeys; }

std::span<const KeyDef* const> rowsOf(Routine routine, bool forLoad)
{
    const auto r = static_cast<std::size_t>(routine);
    return forLoad ? routineRows().load[r] : routineRows().save[r];
}

const KeyDef& keyDef(const char* section, const char* key)
{
    for (const KeyDef& k : kKeys)
        if (std::strcmp(k.section, section) == 0 && std::strcmp(k.key, key) == 0)
            return k;
    throw std::out_of_range(std::string("no settings key ") + section + "/" + key);
}

} // namespace tessark::settings
