#pragma once

#include "settings/KeyTable.h"
#include "settings/Model.h"

#include <array>

namespace tessark::settings {

// A whole build setting, as a profile keeps it: each stage's mode, options and More options,
// the bot file, the pauses and whether the game runs. The rest of the model (paths, switches,
// the game dialog) is not part of it.
struct BuildSetting {
    std::array<StageMode, kStageCount> modes {};
    std::array<qint16, kStageCount> pauses {};
    std::array<OptionState, kOptionSetCount> options {}; // by OptionSet
    BotMode botMode = BotMode::Bsp2aas;
    qint16 basicAas = 0, runGame = 0;
    bool botFileInBuild = false;
    bool operator==(const BuildSetting&) const = default;
};

BuildSetting buildSettingOf(const Model& model);
// The model then holds the setting, as if the user had set each value; its rules hold.
void apply(const BuildSetting& setting, Model& model);

// What a first run starts with: every key of a build setting at its default.
BuildSetting firstRunSetting();

// Whether a store key is part of a build setting.
bool inBuildSetting(const KeyDef& key);

} // namespace tessark::settings
