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
    {"MAIN", "Quake3path", Text, "",      Main, SaveOnly, Shared, "GamePath"},
    {"MAIN", "Q3map.exe",  Text, "",      Main, SaveOnly, Shared, "Q3mapPath"},
    {"MAIN", "Bspc.exe",   Text, "",      Main, SaveOnly, Shared, "BspcPath"},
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

    {"MISC", "BSPPause",    Box, "0", Misc, LoadSave, MainWindow, "pauseAfterBsp"},
    {"MISC", "VISPause",    Box, "0", Misc, LoadSave, MainWindow, "pauseAfterVis"},
    {"MISC", "LIGHTPause",  Box, "1", Misc, LoadSave, MainWindow, "pauseAfterLight"},
    {"MISC", "VLIGHTPause", Box, "0", Misc, LoadSave, MainWindow, "pauseAfterVlight"},
    {"MISC", "Runq3",       Box, "0", Misc, LoadSave, MainWindow, "runGameAfterBuild"},
    {"BSPC", "Basicaas",    Box, "0", Misc, LoadSave, MainWindow, "basicAas"},

    // Mode buttons first: their enabling rules run before the boxes get their values.
    {"BSPC", "Bsp2aas",      Flag, "True",  Bspc, LoadSave, BotFileDialog, "bsp2aas"},
    {"BSPC", "Bsp2map",      Flag, "False", Bspc, LoadSave, BotFileDialog, "bsp2map"},
    {"BSPC", "Cluster",      Flag, "False", Bspc, LoadSave, BotFileDialog, "cluster"},
    {"BSPC", "Reach",        Flag, "False", Bspc, LoadSave, BotFileDialog, "reach"},
    {"BSPC", "Cfg",          Box,  "0",     Bspc, LoadSave, BotFileDialog, "cfg"},
    {"BSPC", "Breathfirst",  Box,  "0",     Bspc, LoadSave, BotFileDialog, "breadthfirst"},
    {"BSPC", "Freetree",     Box,  "0",     Bspc, LoadSave, BotFileDialog, "freetree"},
    {"BSPC", "Threads",      Box,  "0",     Bspc, LoadSave, BotFileDialog, "threads"},
    {"BSPC", "Output",       Box,  "0",     Bspc, LoadSave, BotFileDialog, "output"},
    {"BSPC", "Nobrushmerge", Box,  "0",     Bspc, LoadSave, BotFileDialog, "nobrushmerge"},
    {"BSPC", "Nocsg",        Box,  "0",     Bspc, LoadSave, BotFileDialog, "nocsg"},
    {"BSPC", "Noliquids",    Box,  "0",     Bspc, LoadSave, BotFileDialog, "noliquids"},
    {"BSPC", "Noverbose",    Box,  "0",     Bspc, LoadSave, BotFileDialog, "noverbose"},
    {"BSPC", "Optimize",     Box,  "0",     Bspc, LoadSave, BotFileDialog, "optimize"},
    {"BSPC", "Threads#",     Text, "0",     Bspc, LoadSave, BotFileDialog, "threadCount"},
    {"BSPC", "Outputpath",   Text, "",      Bspc, LoadSave, BotFileDialog, "outputPath"},
    {"BSPC", "Cfgpath",      Text, "",      Bspc, LoadSave, BotFileDialog, "cfgPath"},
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
