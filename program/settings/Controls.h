#pragma once

#include "KeyTable.h"

#include <QString>
#include <QtGlobal>

namespace tessark::settings {

// The controls that hold the settings. Putting a value behaves like the user's change: the
// control's own reaction runs (an option button set to True runs its click reaction even when it
// was set already; a tick box reacts when its value changes).
class Controls {
public:
    virtual ~Controls() = default;

    virtual void putBox(const KeyDef& key, qint16 value) = 0;
    virtual void putFlag(const KeyDef& key, bool value) = 0;
    virtual void putText(const KeyDef& key, const QString& value) = 0;

    virtual qint16 box(const KeyDef& key) = 0;
    virtual bool flag(const KeyDef& key) = 0;
    virtual QString text(const KeyDef& key) = 0;

    // The MAIN loader has put the game dialog's keys: build GameArgs (start-up variant).
    virtual void gameKeysLoaded() = 0;
};

} // namespace tessark::settings
