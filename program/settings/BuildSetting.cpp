#include "settings/BuildSetting.h"

#include "settings/KeyTable.h"
#include "settings/SectionLoaders.h"

namespace tessark::settings {

BuildSetting buildSettingOf(const Model& model)
{
    BuildSetting s;
    for (std::size_t i = 0; i < kStageCount; ++i) {
        s.modes[i] = model.mode(Stage(i));
        s.pauses[i] = model.pause(Stage(i));
    }
    for (std::size_t i = 0; i < kOptionSetCount; ++i)
        s.options[i] = model.options(OptionSet(i));
    s.botMode = model.botMode();
    s.basicAas = model.basicAas();
    s.runGame = model.runGame();
    s.botFileInBuild = model.botFileInBuild();
    return s;
}

void apply(const BuildSetting& setting, Model& model)
{
    // Modes first: choosing one clears pauses, and LIGHT and VLIGHT clear each other.
    for (std::size_t i = 0; i < kStageCount; ++i) {
        const Stage stage = Stage(i);
        if (setting.modes[i] == StageMode::Unset)
            model.clearMode(stage, model.mode(stage));
        else
            model.chooseMode(stage, setting.modes[i]);
    }
    // The bot mode before the bot options: it clears those it does not take.
    if (setting.botMode == BotMode::Unset)
        model.clearBotMode(model.botMode());
    else
        model.chooseBotMode(setting.botMode);
    for (std::size_t i = 0; i < kOptionSetCount; ++i) {
        const OptionSet set = OptionSet(i);
        const OptionState& state = setting.options[i];
        for (std::size_t row = 0; row < state.rows.size() && row < model.options(set).rows.size(); ++row) {
            // The box first: its clearing may empty the field.
            model.setOptionBox(set, row, state.rows[row].box);
            model.setOptionField(set, row, state.rows[row].field);
        }
        model.setMore(set, state.more);
    }
    for (std::size_t i = 0; i < kStageCount; ++i)
        model.setPause(Stage(i), setting.pauses[i]);
    model.setBasicAas(setting.basicAas);
    model.setRunGame(setting.runGame);
    model.setBotFileInBuild(setting.botFileInBuild);
}

bool inBuildSetting(const KeyDef& key)
{
    switch (key.field) {
    case Field::ModeNone:
    case Field::ModeNormal:
    case Field::ModeCustom:
    case Field::Pause:
    case Field::RunGame:
    case Field::BasicAas:
    case Field::BotMode:
    case Field::OptionBox:
    case Field::OptionField:
    case Field::More:
    case Field::BotFileInBuild:
        return true;
    default:
        return false;
    }
}

BuildSetting firstRunSetting()
{
    // The same for the whole run (the key table's defaults): made once, at the first call.
    static const BuildSetting setting = [] {
        Model model;
        for (const KeyDef& key : keyTable())
            if (inBuildSetting(key)) {
                const Status put = settings::put(key, QString::fromLatin1(key.defaultText), model);
                Q_ASSERT(put.ok());
                Q_UNUSED(put);
            }
        return buildSettingOf(model);
    }();
    return setting;
}

} // namespace tessark::settings
