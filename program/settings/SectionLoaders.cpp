/*
 * Copies settings between the store and the controls by walking rows of the key table. Each key's
 * form picks the conversion and the control call, in both directions. Loads take effect key by
 * key, while saves are gathered in a batch and written together.
 */
#include "SectionLoaders.h"

#include "Convert.h"
#include "Failure.h"

#include <cstring>

namespace tessark::settings {

void loadKey(const KeyDef& key, const Store& store, Controls& controls)
{
    const QString section = QString::fromLatin1(key.section);
    const QString name = QString::fromLatin1(key.key);
    // A key the store lacks yields its default, which passes through the same conversion and is
    // put into the control like a stored value.
    const QString text = store.getSetting(section, name, QString::fromLatin1(key.defaultText));
    try {
        switch (key.form) {
        case Form::Box:
            controls.putBox(key, toBox(text));
            break;
        case Form::Flag:
            controls.putFlag(key, toFlag(text));
            break;
        case Form::Text:
            controls.putText(key, text);
            break;
        }
    } catch (const BadValue& bad) {
        // The converter does not know the key, so its place is added here.
        throw bad.at(section, name);
    }
}

void saveKey(const KeyDef& key, Store& store, Controls& controls)
{
    QString text;
    switch (key.form) {
    case Form::Box:
        text = fromBox(controls.box(key));
        break;
    case Form::Flag:
        text = fromFlag(controls.flag(key));
        break;
    case Form::Text:
        text = controls.text(key);
        break;
    }
    store.saveSetting(QString::fromLatin1(key.section), QString::fromLatin1(key.key), text);
}

namespace {

// Loads one key; a value that does not convert is the caller's failure or is passed over.
void loadOne(const KeyDef& key, const Store& store, Controls& controls, OnBadValue onBad)
{
    try {
        loadKey(key, store, controls);
    } catch (const Failure&) {
        // The catch takes Failure, the base of BadValue, so Skip passes over other Failures too.
        if (onBad == OnBadValue::Stop)
            throw;
    }
}

} // namespace

void loadKeys(std::span<const KeyDef* const> keys, const Store& store, Controls& controls, OnBadValue onBad)
{
    for (const KeyDef* key : keys)
        loadOne(*key, store, controls, onBad);
}

void saveKeys(std::span<const KeyDef* const> keys, Store& store, Controls& controls)
{
    // If reading a control throws, the batch is destroyed uncommitted and drops the gathered
    // values. Inside an outer batch, commit leaves the writing to that one.
    Store::Batch batch(store);
    for (const KeyDef* key : keys)
        saveKey(*key, store, controls);
    batch.commit();
}

void load(Routine routine, const Store& store, Controls& controls, OnBadValue onBad)
{
    for (const KeyDef* key : rowsOf(routine, true)) {
        // Under Stop, a bad value in a row before gamename ends the load before gameKeysLoaded is
        // called.
        loadOne(*key, store, controls, onBad);
        // The MAIN loader builds GameArgs right after the game dialog's keys, before the stage modes.
        if (routine == Routine::Main && std::strcmp(key->key, "gamename") == 0)
            controls.gameKeysLoaded();
    }
}

void save(Routine routine, Store& store, Controls& controls)
{
    // Passing false leaves out the LoadOnly rows, such as devmap.
    saveKeys(rowsOf(routine, false), store, controls);
}

} // namespace tessark::settings
