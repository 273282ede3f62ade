/*
 * Holds the user's choices in memory, applies the rules that tie them together and gathers them
 * into the inputs of a build. A typical setter stores its value, runs the rules that follow from
 * it and then emits changed for the part concerned. The game line is a snapshot: changes to the
 * game dialog's boxes or mod name reach it only through takeGameArgs. The options of each set are
 * indexed by the rows of its table, so the two must keep the same length and order.
 */
#include "settings/Model.h"

namespace tessark::settings {

using scripttext::OptionKind;

// Bot leaves the switch for the final return, which also covers a value outside the enum. With no
// default case, a compiler can warn when a new set is not handled.
const scripttext::OptionTable& tableOf(OptionSet set)
{
    switch (set) {
    case OptionSet::Bsp:
        return scripttext::bspOptions();
    case OptionSet::Vis:
        return scripttext::visOptions();
    case OptionSet::Light:
        return scripttext::lightOptions();
    case OptionSet::Vlight:
        return scripttext::vlightOptions();
    case OptionSet::Bot:
        break;
    }
    return scripttext::botOptions();
}

// Both lists stand in the order of Stage. VLIGHT starts at None because LIGHT starts at Normal and
// the two exclude each other.
Model::Model()
    : m_modes { StageMode::Normal, StageMode::Normal, StageMode::Normal, StageMode::None }
    , m_pauses { 0, 0, 1, 0 } // "Pause after Light" starts ticked, as its key's default
{
    // The rows must exist before any setter runs, since setters index them and never add one.
    for (std::size_t s = 0; s < kOptionSetCount; ++s)
        resetOptions(OptionSet(s));
    // The game line is known from the start (a first run loads nothing), as a load builds it.
    m_gameArgs = scripttext::gameArgs({}, scripttext::GameArgsVariant::Startup);
}

void Model::resetOptions(OptionSet set)
{
    OptionState& state = m_options[index(set)];
    // Refilled from the table, so that row n here is again row n there.
    state.rows.clear();
    // Every number field starts with "0"; a path starts empty.
    for (const scripttext::OptionRow& row : tableOf(set).rows)
        state.rows.push_back({ 0, row.kind == OptionKind::Valued ? QStringLiteral("0") : QString() });
    state.more.clear();
    emit changed(partOf(set));
}

// With LIGHT at Normal, choosing Custom for VLIGHT calls this again for LIGHT with None, which
// also clears LIGHT's pause and emits LIGHT's signals before those of VLIGHT. The inner call
// passes None, so it goes no deeper.
void Model::chooseMode(Stage stage, StageMode mode)
{
    Q_ASSERT(mode != StageMode::Unset);
    // Stored before the other stage is cleared: that call emits signals, and a listener then
    // already sees this mode.
    m_modes[index(stage)] = mode;
    const bool none = mode == StageMode::None;
    // LIGHT and VLIGHT light the same map: one of them at most.
    if (!none && stage == Stage::Light)
        chooseMode(Stage::Vlight, StageMode::None);
    if (!none && stage == Stage::Vlight)
        chooseMode(Stage::Light, StageMode::None);
    // A pause set before the mode can be lost here, so a caller that sets both chooses the mode
    // first.
    if (none || stage == Stage::Vis)
        m_pauses[index(stage)] = 0;
    emit changed(Part::Main);
    emit modeChosen(stage, mode);
}

void Model::clearMode(Stage stage, StageMode mode)
{
    // Clearing a mode that is not current changes nothing: with Normal chosen, a False for Custom
    // leaves Normal in place.
    if (m_modes[index(stage)] != mode)
        return;
    m_modes[index(stage)] = StageMode::Unset;
    emit changed(Part::Main);
}

void Model::setPause(Stage stage, qint16 value)
{
    m_pauses[index(stage)] = value;
    emit changed(Part::Main);
}

void Model::setOptionBox(OptionSet set, std::size_t row, qint16 value)
{
    Q_ASSERT(row < m_options[index(set)].rows.size());
    OptionSetting& setting = m_options[index(set)].rows[row];
    setting.box = value;
    // Only 0 empties the field; a greyed box (2) keeps it.
    if (value == 0 && tableOf(set).rows[row].clearedWithBox)
        setting.field.clear();
    emit changed(partOf(set));
}

void Model::setOptionField(OptionSet set, std::size_t row, const QString& text)
{
    Q_ASSERT(row < m_options[index(set)].rows.size());
    m_options[index(set)].rows[row].field = text;
    emit changed(partOf(set));
}

void Model::setMore(OptionSet set, const QString& text)
{
    m_options[index(set)].more = text;
    emit changed(partOf(set));
}

// In the modes Cluster, Reach and Unset only the rows marked Any are allowed. The row must exist
// in the bot table, as it is not checked.
bool Model::botOptionAllowed(std::size_t row) const
{
    using scripttext::OnlyIn;
    switch (scripttext::botOptions().rows[row].onlyIn) {
    case OnlyIn::Any:
        return true;
    case OnlyIn::Bsp2aas:
        return m_botMode == BotMode::Bsp2aas;
    case OnlyIn::Bsp2map:
        return m_botMode == BotMode::Bsp2map;
    }
    return true;
}

void Model::chooseBotMode(BotMode mode)
{
    m_botMode = mode;
    // An option the mode does not take goes clear.
    OptionState& bot = m_options[index(OptionSet::Bot)];
    // The boxes are written directly, so the whole pass ends in one signal instead of one per row.
    for (std::size_t row = 0; row < bot.rows.size(); ++row)
        if (!botOptionAllowed(row))
            bot.rows[row].box = 0;
    emit changed(Part::Bot);
}

void Model::clearBotMode(BotMode mode)
{
    if (m_botMode != mode)
        return;
    // The boxes stay as they are; the rule that clears them runs only when a mode is chosen.
    m_botMode = BotMode::Unset;
    emit changed(Part::Bot);
}

void Model::setBotFileInBuild(bool on)
{
    m_botFileInBuild = on;
    emit changed(Part::Bot);
}

void Model::setSwitch(Switch s, bool on)
{
    m_switches[static_cast<std::size_t>(s)] = on;
    emit changed(Part::Main);
}

void Model::setRunGame(qint16 value)
{
    m_runGame = value;
    emit changed(Part::Main);
}

void Model::setBasicAas(qint16 value)
{
    m_basicAas = value;
    emit changed(Part::Main);
}

void Model::setFileType(const QString& type)
{
    m_fileType = type;
    emit changed(Part::Main);
}

void Model::setLastFile(const QString& name)
{
    // No signal follows, so whoever shows the name has to read it again.
    m_lastFile = name;
}

void Model::setGameBox(GameBox box, qint16 value)
{
    m_game.boxes[static_cast<std::size_t>(box)] = value;
    emit changed(Part::Game);
}

void Model::setModName(const QString& name)
{
    m_game.modName = name;
    emit changed(Part::Game);
}

void Model::chooseGameType(GameType type)
{
    m_game.type = type;
    emit changed(Part::Game);
}

void Model::clearGameType(GameType type)
{
    if (m_game.type != type)
        return;
    m_game.type = GameType::Unset;
    emit changed(Part::Game);
}

void Model::takeGameArgs(scripttext::GameArgsVariant variant)
{
    using enum GameBox;
    // The values go by position, in an order that differs from GameBox. The result stays until the
    // next call, and no signal tells of it.
    m_gameArgs = scripttext::gameArgs(
        { m_game.box(SvPure), m_game.box(FsGame), m_game.box(BotEnable), m_game.box(Devmap), m_game.modName },
        variant);
}

QString Model::modFolder() const
{
    // Only 1 counts as ticked, so a greyed box names no mod folder.
    return m_game.box(GameBox::FsGame) == 1 ? m_game.modName : QString();
}

void Model::setPaths(const Paths& paths, const QString& baseFolder)
{
    m_paths = paths;
    m_baseFolder = baseFolder;
    // The game folder already ends with "/": "/games/q3/" and no program give
    // "/games/q3/quake3.exe". This replaces a path from setGameExePath, which therefore has to be
    // called after setPaths.
    m_gameExePath
        = paths.gameProgram.isEmpty() ? paths.game + QStringLiteral("quake3.exe") : paths.gameProgram;
    emit changed(Part::Paths);
}

QString Model::gameExePath() const
{
    return m_gameExePath;
}

void Model::setGameExePath(const QString& path)
{
    m_gameExePath = path;
    emit changed(Part::Paths);
}

namespace {

scripttext::OptionValues valuesOf(const OptionState& state)
{
    scripttext::OptionValues values;
    values.reserve(state.rows.size());
    // A greyed box reaches the build as not ticked, the same as a clear one. Each row is passed
    // on, so positions still match the table.
    for (const OptionSetting& row : state.rows)
        values.push_back({ .ticked = row.box == 1, .value = row.field });
    return values;
}

} // namespace

scripttext::BuildInputs Model::buildInputs() const
{
    scripttext::BuildInputs in;
    // Listed in the order of Stage, so that s picks the same stage here, in the modes and in the
    // options, whose first four sets follow that order too.
    scripttext::StageSettings* stages[] = { &in.bsp, &in.vis, &in.light, &in.vlight };
    for (std::size_t s = 0; s < kStageCount; ++s) {
        stages[s]->mode = m_modes[s];
        // A stage's options count only in mode Custom.
        if (m_modes[s] == StageMode::Custom) {
            stages[s]->options = valuesOf(m_options[s]);
            stages[s]->more = m_options[s].more;
        }
    }
    in.pauseBsp = m_pauses[0] == 1;
    in.pauseVis = m_pauses[1] == 1;
    in.pauseLight = m_pauses[2] == 1;
    in.pauseVlight = m_pauses[3] == 1;
    in.basicAas = m_basicAas == 1;
    // Otherwise botFile stays as BuildInputs creates it, and the bot options have no part in the
    // build.
    if (m_botFileInBuild)
        in.botFile = botSettings();
    in.runQ3 = m_runGame == 1;
    in.connect = isOn(Switch::Connect);
    in.log = isOn(Switch::Log);
    in.gameType = m_game.type;
    in.modFolder = modFolder();
    in.q3mapPath = m_paths.mapCompiler;
    in.bspcPath = m_paths.botCompiler;
    in.gamePath = m_paths.game;
    in.gameDataPath = m_paths.gameData;
    in.gameExePath = m_gameExePath;
    // The snapshot of the last takeGameArgs, whereas the game type and mod folder above are read
    // as they stand now.
    in.gameArgs = m_gameArgs;
    in.baseFolder = m_baseFolder;
    return in;
}

// The options go along in every mode, unlike those of a stage, which count only in Custom.
scripttext::BotSettings Model::botSettings() const
{
    const OptionState& bot = m_options[index(OptionSet::Bot)];
    return { .mode = m_botMode, .options = valuesOf(bot), .more = bot.more };
}

} // namespace tessark::settings
