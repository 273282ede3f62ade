/*
 * Holds the shipped profiles as short option lines and turns them into full build settings.
 * settingOf() starts from the first run's setting, splits each custom stage's line into words and
 * lets place() spread them over the option rows and More options. compilersRun() splits the same
 * lines, but only asks whether the compilers list each option.
 */
#include "settings/ShippedProfiles.h"

#include "scripttext/OptionText.h"
#include "scripttext/ScriptText.h"

#include "ProfileStore.h"

namespace tessark::settings {

namespace {

using scripttext::CompilerOption;
using scripttext::OptionKind;

// clang-format off
constexpr ShippedProfile kShipped[] = {
    {.name = profiles::kShippedNames[0],
     .bsp = {StageMode::Custom, "-meta -samplesize 64"},
     .vis = {StageMode::Custom, "-fast -saveprt"},
     .light = {StageMode::Custom, "-fast -nogrid"}},
    {.name = profiles::kShippedNames[1],
     .bsp = {StageMode::Custom, "-meta"},
     .vis = {StageMode::Normal},
     .light = {StageMode::Custom, "-fast -patchshadows -samples 2 -filter -bounce 8"}},
    {.name = profiles::kShippedNames[2],
     .bsp = {StageMode::Custom, "-meta"},
     .vis = {StageMode::Normal},
     .light = {StageMode::Custom, "-fast -patchshadows -samples 2 -filter -bounce 8"},
     .botFile = "-forcesidesvisible -optimize -bsp2aas"},
    {.name = profiles::kShippedNames[3],
     .bsp = {StageMode::Custom, "-onlyents"},
     .vis = {StageMode::None},
     .light = {StageMode::None}},
};
// clang-format on
static_assert(std::size(kShipped) == std::size(profiles::kShippedNames));

QStringList wordsOf(const char* text)
{
    return scripttext::moreWords(QString::fromLatin1(text));
}

bool isFlag(const QString& word, const scripttext::OptionRow& row)
{
    // Trimmed because a row's flag may carry blanks around it, while a word has none.
    return word.compare(QLatin1String(row.flag).trimmed(), Qt::CaseInsensitive) == 0;
}

// The words into the table's rows where it has them (a valued row takes the next word as its
// field), the others into More options in their order.
void place(const QStringList& words, OptionSet set, OptionState& state)
{
    const scripttext::OptionTable& table = tableOf(set);
    QStringList more;
    for (qsizetype i = 0; i < words.size(); ++i) {
        std::size_t row = 0;
        // Path rows are passed over, so a word that matches only such a row goes to More options.
        while (row < table.rows.size()
            && !(table.rows[row].kind != OptionKind::Path && isFlag(words[i], table.rows[row])))
            ++row;
        if (row == table.rows.size()) {
            more << words[i];
            continue;
        }
        state.rows[row].box = 1;
        // For "-samples 2" a valued row gets its box set and "2" as its field, and the extra step
        // keeps "2" from being placed again. Without a row for "-samples", both words go to More
        // options side by side. A valued option at the end of the line leaves the field as it was.
        if (table.rows[row].kind == OptionKind::Valued && i + 1 < words.size())
            state.rows[row].field = words[++i];
    }
    state.more = more.join(u' ');
}

struct BotModeWord {
    const char* word;
    BotMode mode;
};
constexpr BotModeWord kBotModes[] = { { "-bsp2aas", BotMode::Bsp2aas }, { "-bsp2map", BotMode::Bsp2map },
    { "-cluster", BotMode::Cluster }, { "-reach", BotMode::Reach } };

void placeBotFile(const char* text, BuildSetting& setting)
{
    QStringList words = wordsOf(text);
    // The mode words are taken out first, or place() would treat them as options.
    // "-forcesidesvisible -optimize -bsp2aas" sets Bsp2aas and leaves two words to place. With
    // several mode words, the last one in the table's order wins.
    for (const BotModeWord& m : kBotModes)
        if (words.removeAll(QLatin1String(m.word)) > 0)
            setting.botMode = m.mode;
    place(words, OptionSet::Bot, setting.options[std::size_t(OptionSet::Bot)]);
    setting.basicAas = 1;
    setting.botFileInBuild = true;
}

bool listed(const QString& word, const std::vector<CompilerOption>& list)
{
    for (const CompilerOption& option : list)
        for (const QString& name : option.names)
            if (word.compare(name, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

// Every option word is in the list; the words after a valued option are its value.
bool listsAll(const QStringList& words, const std::vector<CompilerOption>& list)
{
    // A word without a leading dash counts as a value and passes, so "-samples 2" only needs
    // "-samples" in the list. No words pass with any list, and an empty list fails the first
    // option.
    for (const QString& word : words)
        if (word.startsWith(u'-') && !listed(word, list))
            return false;
    return true;
}

} // namespace

std::span<const ShippedProfile> shippedProfiles()
{
    return kShipped;
}

// The name must match exactly, case included. The pointer leads into the constant table, so it
// stays valid and the caller does not own it.
const ShippedProfile* shippedProfile(const QString& name)
{
    for (const ShippedProfile& p : kShipped)
        if (name == QLatin1String(p.name))
            return &p;
    return nullptr;
}

BuildSetting settingOf(const ShippedProfile& profile)
{
    BuildSetting setting = firstRunSetting();
    const std::pair<Stage, const ShippedStage&> stages[]
        = { { Stage::Bsp, profile.bsp }, { Stage::Vis, profile.vis }, { Stage::Light, profile.light } };
    for (const auto& [stage, shipped] : stages) {
        // The stage's number is the index for its mode, its pause and its options alike.
        const auto i = std::size_t(stage);
        setting.modes[i] = shipped.mode;
        // A stage that does not run is not paused after, as its None button clears the pause.
        if (shipped.mode == StageMode::None)
            setting.pauses[i] = 0;
        // Only a custom stage has words to place; the others keep the first run's options. place()
        // sets boxes but clears none, so a box the first run has set stays set.
        if (shipped.mode == StageMode::Custom)
            place(wordsOf(shipped.options), optionSetOf(stage), setting.options[i]);
    }
    // A shipped profile has no entry for this stage, so it is switched off here whatever the first
    // run's setting says.
    setting.modes[std::size_t(Stage::Vlight)] = StageMode::None;
    if (profile.botFile)
        placeBotFile(profile.botFile, setting);
    return setting;
}

bool compilersRun(const ShippedProfile& profile, const CompilerOptionLists& compilers)
{
    const std::pair<const ShippedStage&, const std::vector<CompilerOption>&> stages[]
        = { { profile.bsp, compilers.bsp }, { profile.vis, compilers.vis },
              { profile.light, compilers.light } };
    // Stages in Normal or None mode ask nothing of their compiler. A profile with "-onlyents" for
    // Bsp and None for the others depends on the Bsp list alone.
    for (const auto& [stage, list] : stages)
        if (stage.mode == StageMode::Custom && !listsAll(wordsOf(stage.options), list))
            return false;
    // The bot file's line is checked whole, its mode word included, so "-bsp2aas" must be in the
    // bot compiler's list as well.
    return !profile.botFile || listsAll(wordsOf(profile.botFile), compilers.bot);
}

} // namespace tessark::settings
