#pragma once

// A started Vantrel with the game folder's paths stored and dm1.map beside dm1.bsp.
#include "Fakes.h"
#include "FileBytes.h"

namespace tessark::testing {

struct BuildRig : Rig {
    shell::Vantrel& app;
    BuildRig()
        : app((seedPaths(), touch(maps + "/dm1.map"), touch(maps + "/dm1.bsp"), start()))
    {
    }
    void selectMap(int row = 0) { app.windows().mainWindow().mapList()->setCurrentRow(row); }
    QString script() const { return game + "tessark.bat"; }
};

} // namespace tessark::testing
