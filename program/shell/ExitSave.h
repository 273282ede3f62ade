#pragma once

#include "common/Result.h"
#include "settings/Model.h"
#include "settings/Store.h"
#include "shell/Windows.h"

#include <functional>

namespace tessark::shell {

// The save sequences: each one batch of the store, the exit's saving every section.
class ExitSave {
public:
    struct Parts {
        settings::Store& store;
        settings::Model& model;
        const Windows& windows;
    };
    explicit ExitSave(Parts parts);

    // The exit's savers, in one batch; the VLIGHT section only when `withVlight`.
    Status saveSections(bool withVlight);
    // One save sequence: `saves` in one batch, committed when they all went; the first save into a
    // new store also writes what a new store starts with. The store's message when it failed.
    Status saveInOneBatch(const std::function<Status()>& saves);
    // A store with no file yet: the program starts with a failing stage stopping the build.
    void startNewStore();

private:
    Parts m_parts;
    bool m_newStore = false;
};

} // namespace tessark::shell
