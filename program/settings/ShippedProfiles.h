#pragma once

#include "scripttext/CompilerOptions.h"
#include "settings/BuildSetting.h"

#include <span>
#include <vector>

namespace tessark::settings {

// A shipped profile as the editor's game pack writes its builds: each stage's mode and its
// options in the pack's order. Each option takes its stage's table row where it has one, else it
// goes into More options; a row writes before More options, so the order may change there.
struct ShippedStage {
    StageMode mode = StageMode::Normal;
    const char* options = "";
};
struct ShippedProfile {
    const char* name;
    ShippedStage bsp, vis, light;
    const char* botFile = nullptr; // the bot line's options and mode; none: no bot file
};

std::span<const ShippedProfile> shippedProfiles();
const ShippedProfile* shippedProfile(const QString& name);

// The profile over what a first run starts with.
BuildSetting settingOf(const ShippedProfile& profile);

// The options the installed compilers list of themselves, by stage (see readOptionList).
struct CompilerOptionLists {
    std::vector<scripttext::CompilerOption> bsp, vis, light, bot;
};

// Whether the compilers list every option the profile writes: a compiler that lists none (the
// classic q3map) runs none of them.
bool compilersRun(const ShippedProfile& profile, const CompilerOptionLists& compilers);

} // namespace tessark::settings
