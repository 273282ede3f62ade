#pragma once

#include "Controls.h"
#include "KeyTable.h"
#include "Store.h"

#include <span>

namespace tessark::settings {

// What a loader does with a stored value that does not convert.
enum class OnBadValue {
    Stop, // throw Failure at that key: the keys before keep their new values (the caller traps)
    Skip  // keep the control's value and go on with the next key (no caller traps)
};

void loadKey(const KeyDef& key, const Store& store, Controls& controls);
void saveKey(const KeyDef& key, Store& store, Controls& controls);

void loadKeys(std::span<const KeyDef* const> keys, const Store& store, Controls& controls, OnBadValue onBad);
// One save sequence: the keys reach the store together (Failure goes to the caller).
void saveKeys(std::span<const KeyDef* const> keys, Store& store, Controls& controls);

void load(Routine routine, const Store& store, Controls& controls, OnBadValue onBad = OnBadValue::Stop);
void save(Routine routine, Store& store, Controls& controls);

} // namespace tessark::settings

// The fourteen routines under their module names.
namespace tessark::settings::mdlRegread {
inline void LoadMainSettings(const Store& s, Controls& c, OnBadValue b = OnBadValue::Stop) { load(Routine::Main, s, c, b); }
inline void LoadBspSettings(const Store& s, Controls& c, OnBadValue b = OnBadValue::Stop) { load(Routine::Bsp, s, c, b); }
inline void LoadVisSettings(const Store& s, Controls& c, OnBadValue b = OnBadValue::Stop) { load(Routine::Vis, s, c, b); }
inline void LoadLightSettings(const Store& s, Controls& c, OnBadValue b = OnBadValue::Stop) { load(Routine::Light, s, c, b); }
inline void LoadVlightSettings(const Store& s, Controls& c, OnBadValue b = OnBadValue::Stop) { load(Routine::Vlight, s, c, b); }
inline void LoadMiscSettings(const Store& s, Controls& c, OnBadValue b = OnBadValue::Stop) { load(Routine::Misc, s, c, b); }
inline void LoadBspcSettings(const Store& s, Controls& c, OnBadValue b = OnBadValue::Stop) { load(Routine::Bspc, s, c, b); }
} // namespace tessark::settings::mdlRegread

namespace tessark::settings::mdlRegwrite {
inline void SaveMainSettings(Store& s, Controls& c) { save(Routine::Main, s, c); }
inline void SaveBspSettings(Store& s, Controls& c) { save(Routine::Bsp, s, c); }
inline void SaveVisSettings(Store& s, Controls& c) { save(Routine::Vis, s, c); }
inline void SaveLightSettings(Store& s, Controls& c) { save(Routine::Light, s, c); }
inline void SaveVlightSettings(Store& s, Controls& c) { save(Routine::Vlight, s, c); }
inline void SaveMiscSettings(Store& s, Controls& c) { save(Routine::Misc, s, c); }
inline void SaveBspcSettings(Store& s, Controls& c) { save(Routine::Bspc, s, c); }
} // namespace tessark::settings::mdlRegwrite
