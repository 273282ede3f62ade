#pragma once

#include "Controls.h"
#include "KeyTable.h"
#include "Store.h"

#include <span>

namespace tessark::settings {

// What a loader does with a stored value that does not convert.
enum class OnBadValue {
    Stop, // throw Failure at that key: the keys before keep their new values (the caller traps)
    Skip // keep the control's value and go on with the next key (no caller traps)
};

void loadKey(const KeyDef& key, const Store& store, Controls& controls);
void saveKey(const KeyDef& key, Store& store, Controls& controls);

void loadKeys(std::span<const KeyDef* const> keys, const Store& store, Controls& controls, OnBadValue onBad);
// One save sequence: the keys reach the store together (Failure goes to the caller).
void saveKeys(std::span<const KeyDef* const> keys, Store& store, Controls& controls);

void load(Routine routine, const Store& store, Controls& controls, OnBadValue onBad = OnBadValue::Stop);
void save(Routine routine, Store& store, Controls& controls);

} // namespace tessark::settings
