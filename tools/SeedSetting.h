#pragma once

// For the programs that seed a store before they run (the screens tool, the benches): a set-up
// value that does not reach the store ends the run, saying why.

#include "common/Result.h"
#include "settings/Store.h"

#include <QtGlobal>

namespace tessark {

inline void seedSetting(
    settings::Store& store, const QString& section, const QString& key, const QString& value)
{
    if (const Status saved = store.saveSetting(section, key, value); !saved.ok())
        qFatal("%s", qUtf8Printable(saved.message()));
}

} // namespace tessark
