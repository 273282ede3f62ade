#pragma once

#include "common/Result.h"
#include "settings/KeyTable.h"
#include "settings/Model.h"
#include "settings/Store.h"

#include <span>

namespace tessark::settings {

// What a loader does with a stored value that does not convert.
enum class OnBadValue {
    Stop, // stop at that key: the keys before keep their new values (the failure says which key)
    Skip // keep the model's value and go on with the next key
};

// Puts the stored value (or the key's default) into the model as the user's change would.
Status loadKey(const KeyDef& key, const Store& store, Model& model);
// Fails with the store's message when the key does not reach it.
Status saveKey(const KeyDef& key, Store& store, const Model& model);

Status loadKeys(std::span<const KeyDef* const> keys, const Store& store, Model& model, OnBadValue onBad);
// One save sequence: the keys reach the store together.
Status saveKeys(std::span<const KeyDef* const> keys, Store& store, const Model& model);

Status load(Routine routine, const Store& store, Model& model, OnBadValue onBad = OnBadValue::Stop);
Status save(Routine routine, Store& store, const Model& model);

// What the program's start loads: every routine but the bot file's, which its dialog loads when
// it is made. A value that does not convert stops the load there.
Status loadAtStart(const Store& store, Model& model);
// The bot file's settings as a new dialog starts, then the stored ones (a bad value is skipped).
void loadBotFile(const Store& store, Model& model);
// The stored text of a key, else the key's default.
QString storedText(const Store& store, const char* section, const char* key);
// The paths as the store keeps them.
Paths storedPaths(const Store& store);

// The model's value of a key as the store writes it, and the stored text put into the model.
QString textOf(const KeyDef& key, const Model& model);
Status put(const KeyDef& key, const QString& text, Model& model);

} // namespace tessark::settings
