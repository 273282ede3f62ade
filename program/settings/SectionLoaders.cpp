/*
 * Moves settings between the store's text and the model, one key definition at a time. A key's
 * form picks the conversion (box, flag or plain text) and its field picks the model's setter or
 * getter; put() goes towards the model and textOf() back. The load and save functions run these
 * over the rows of a routine and pass failures up as a Status. Loading goes through the model's
 * own setters and choosers, so the order of the rows matters.
 */
#include "settings/SectionLoaders.h"

#include "settings/Convert.h"

namespace tessark::settings {

namespace {

StageMode modeOf(Field field)
{
    switch (field) {
    case Field::ModeNone:
        return StageMode::None;
    case Field::ModeNormal:
        return StageMode::Normal;
    default:
        break;
    }
    Q_ASSERT(field == Field::ModeCustom);
    return StageMode::Custom;
}

// What key.set means depends on the field: a switch, a stage, a game type or a bot mode. Each
// option button has a key of its own, so a stage stored as None False, Normal True, Custom False
// comes in as a clear, a choice and a clear.
void putFlag(const KeyDef& key, bool on, Model& model)
{
    // An option button set to True is chosen (its rules run); set to False it only goes clear.
    switch (key.field) {
    case Field::Switch:
        model.setSwitch(Switch(key.set), on);
        return;
    case Field::ModeNone:
    case Field::ModeNormal:
    case Field::ModeCustom:
        on ? model.chooseMode(Stage(key.set), modeOf(key.field))
           : model.clearMode(Stage(key.set), modeOf(key.field));
        return;
    case Field::GameType:
        on ? model.chooseGameType(GameType(key.set)) : model.clearGameType(GameType(key.set));
        return;
    case Field::BotMode:
        on ? model.chooseBotMode(BotMode(key.set)) : model.clearBotMode(BotMode(key.set));
        return;
    case Field::BotFileInBuild:
        model.setBotFileInBuild(on);
        return;
    default:
        Q_ASSERT_X(false, "putFlag", key.key);
    }
}

void putBox(const KeyDef& key, qint16 value, Model& model)
{
    switch (key.field) {
    case Field::GameBox:
        model.setGameBox(GameBox(key.set), value);
        return;
    case Field::Pause:
        model.setPause(Stage(key.set), value);
        return;
    case Field::RunGame:
        model.setRunGame(value);
        return;
    case Field::BasicAas:
        model.setBasicAas(value);
        return;
    // Only the option fields use key.option, as the row within the option set that key.set names.
    case Field::OptionBox:
        model.setOptionBox(OptionSet(key.set), std::size_t(key.option), value);
        return;
    default:
        Q_ASSERT_X(false, "putBox", key.key);
    }
}

// The version and the five path fields have no case here, though plainTextOf() writes them. They
// go from the model to the store only, so a key with one of these fields must not reach put().
void putText(const KeyDef& key, const QString& text, Model& model)
{
    switch (key.field) {
    case Field::ModName:
        model.setModName(text);
        return;
    case Field::FileType:
        model.setFileType(text);
        return;
    case Field::LastFile:
        model.setLastFile(text);
        return;
    case Field::OptionField:
        model.setOptionField(OptionSet(key.set), std::size_t(key.option), text);
        return;
    case Field::More:
        model.setMore(OptionSet(key.set), text);
        return;
    default:
        Q_ASSERT_X(false, "putText", key.key);
    }
}

bool flagOf(const KeyDef& key, const Model& model)
{
    switch (key.field) {
    case Field::Switch:
        return model.isOn(Switch(key.set));
    case Field::ModeNone:
    case Field::ModeNormal:
    case Field::ModeCustom:
        // The model holds one mode for a stage, so of its three keys at most one is saved as True.
        // The game type and the bot mode work the same way.
        return model.mode(Stage(key.set)) == modeOf(key.field);
    case Field::GameType:
        return model.game().type == GameType(key.set);
    case Field::BotMode:
        return model.botMode() == BotMode(key.set);
    case Field::BotFileInBuild:
        return model.botFileInBuild();
    default:
        Q_ASSERT_X(false, "flagOf", key.key);
    }
    return false;
}

qint16 boxOf(const KeyDef& key, const Model& model)
{
    switch (key.field) {
    case Field::GameBox:
        return model.game().box(GameBox(key.set));
    case Field::Pause:
        return model.pause(Stage(key.set));
    case Field::RunGame:
        return model.runGame();
    case Field::BasicAas:
        return model.basicAas();
    case Field::OptionBox:
        return model.options(OptionSet(key.set)).rows[std::size_t(key.option)].box;
    default:
        Q_ASSERT_X(false, "boxOf", key.key);
    }
    return 0;
}

QString plainTextOf(const KeyDef& key, const Model& model)
{
    switch (key.field) {
    case Field::ModName:
        return model.game().modName;
    case Field::Version:
        // The version does not come from the model: a save stores that of the running program,
        // whatever the store held before.
        return QString::fromLatin1(kVersion);
    case Field::GamePath:
        return model.paths().game;
    case Field::MapCompiler:
        return model.paths().mapCompiler;
    case Field::BotCompiler:
        return model.paths().botCompiler;
    case Field::GameProgram:
        return model.paths().gameProgram;
    case Field::GameData:
        return model.paths().gameData;
    case Field::FileType:
        return model.fileType();
    case Field::LastFile:
        return model.lastFile();
    case Field::OptionField:
        return model.options(OptionSet(key.set)).rows[std::size_t(key.option)].field;
    case Field::More:
        return model.options(OptionSet(key.set)).more;
    default:
        Q_ASSERT_X(false, "textOf", key.key);
    }
    return {};
}

} // namespace

// Box and flag values are turned into text here, while text fields leave the switch and are
// returned as they are. stored() in the profiles reads this text back through put(), so a new form
// or field needs its case on both sides.
QString textOf(const KeyDef& key, const Model& model)
{
    switch (key.form) {
    case Form::Box:
        return fromBox(boxOf(key, model));
    case Form::Flag:
        return fromFlag(flagOf(key, model));
    case Form::Text:
        break;
    }
    return plainTextOf(key, model);
}

Status put(const KeyDef& key, const QString& text, Model& model)
{
    const QString section = QString::fromLatin1(key.section), name = QString::fromLatin1(key.key);
    switch (key.form) {
    case Form::Box: {
        // The conversion comes before the model is touched, so a bad value leaves the model as it
        // was. Section and name are passed along for the message; plain text needs no conversion
        // and cannot fail.
        const Result<qint16> box = toBox(text, section, name);
        if (!box.ok())
            return Failed { box.message() };
        putBox(key, box.value(), model);
        break;
    }
    case Form::Flag: {
        const Result<bool> flag = toFlag(text, section, name);
        if (!flag.ok())
            return Failed { flag.message() };
        putFlag(key, flag.value(), model);
        break;
    }
    case Form::Text:
        putText(key, text, model);
        break;
    }
    return {};
}

Status loadKey(const KeyDef& key, const Store& store, Model& model)
{
    return put(key,
        store.getSetting(QString::fromLatin1(key.section), QString::fromLatin1(key.key),
            QString::fromLatin1(key.defaultText)),
        model);
}

Status saveKey(const KeyDef& key, Store& store, const Model& model)
{
    const QString section = QString::fromLatin1(key.section), name = QString::fromLatin1(key.key);
    const QString text = textOf(key, model);
    // Such a key stays out of the store while it has its default and was never written. With a
    // default of 0, a first 0 is not saved, a 1 is, and a later 0 is saved too, because otherwise
    // the old 1 would come back at the next load.
    if (key.writtenOnceSet && text == QLatin1String(key.defaultText) && !store.holds(section, name))
        return {};
    return store.saveSetting(section, name, text);
}

Status loadKeys(std::span<const KeyDef* const> keys, const Store& store, Model& model, OnBadValue onBad)
{
    // With Skip a failed key is passed over and the result is still a success, so the caller does
    // not learn of it.
    for (const KeyDef* key : keys)
        if (Status loaded = loadKey(*key, store, model); !loaded.ok() && onBad == OnBadValue::Stop)
            return loaded;
    return {};
}

Status saveKeys(std::span<const KeyDef* const> keys, Store& store, const Model& model)
{
    // The batch is committed only after the last key was taken; a key that fails returns before
    // commit().
    Store::Batch batch(store);
    for (const KeyDef* key : keys)
        if (Status saved = saveKey(*key, store, model); !saved.ok())
            return saved;
    return batch.commit();
}

Status load(Routine routine, const Store& store, Model& model, OnBadValue onBad)
{
    // This loop repeats that of loadKeys() because one step has to come between two rows. The
    // second argument asks for the rows to load, where save() asks for those to write.
    for (const KeyDef* key : rowsOf(routine, true)) {
        if (Status loaded = loadKey(*key, store, model); !loaded.ok() && onBad == OnBadValue::Stop)
            return loaded;
        // The MAIN loader builds the game line's pieces right after the game dialog's keys, before
        // the stage modes.
        if (key->field == Field::ModName)
            model.takeGameArgs(scripttext::GameArgsVariant::Startup);
    }
    return {};
}

Status save(Routine routine, Store& store, const Model& model)
{
    return saveKeys(rowsOf(routine, false), store, model);
}

Status loadAtStart(const Store& store, Model& model)
{
    using enum Routine;
    // The first failure ends the start's load: a bad value in Vis leaves Main, Bsp and the earlier
    // Vis keys loaded, while Light, Vlight and Misc are not read.
    for (Routine routine : { Main, Bsp, Vis, Light, Vlight, Misc })
        if (const Status loaded = load(routine, store, model); !loaded.ok())
            return loaded;
    return {};
}

void loadBotFile(const Store& store, Model& model)
{
    // Modes first (the table's order), so that their rules run before the boxes load.
    model.resetOptions(OptionSet::Bot);
    // Chosen before the load, so that a mode in the store replaces it and Bsp2aas stays when the
    // store has no usable one.
    model.chooseBotMode(scripttext::BotMode::Bsp2aas);
    (void)load(Routine::Bspc, store, model, OnBadValue::Skip);
}

QString storedText(const Store& store, const char* section, const char* key)
{
    // The default comes from the key table, so the section and key must be a pair the table has.
    const KeyDef& def = keyDef(section, key);
    return store.getSetting(
        QString::fromLatin1(section), QString::fromLatin1(key), QString::fromLatin1(def.defaultText));
}

// Reads the store directly and needs no model; a path that is not stored has its key's default.
Paths storedPaths(const Store& store)
{
    return { .game = storedText(store, "MAIN", "Quake3path"),
        .mapCompiler = storedText(store, "MAIN", "Q3map.exe"),
        .botCompiler = storedText(store, "MAIN", "Bspc.exe"),
        .gameProgram = storedText(store, "MAIN", "GameExe"),
        .gameData = storedText(store, "MAIN", "GameData") };
}

} // namespace tessark::settings
