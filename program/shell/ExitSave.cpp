// The exit sequences: the savers, then the end.
#include "Vantrel.h"

#include "Failure.h"
#include "Registry.h"

namespace tessark::shell {

using dialogs::Style;
using namespace settings::mdlRegwrite;

void Vantrel::saveSections(bool withVlight)
{
    try {
        // One replacement of the file: a kill leaves the old state or the new one.
        settings::Store::Batch batch(store());
        SaveMainSettings(store(), controls());
        SaveMiscSettings(store(), controls());
        SaveBspSettings(store(), controls());
        SaveVisSettings(store(), controls());
        SaveLightSettings(store(), controls());
        if (withVlight)
            SaveVlightSettings(store(), controls());
        SaveBspcSettings(store(), controls());
        batch.commit();
    } catch (const Failure& f) {
        message(f.message(), Style::Exclamation);
    }
}

void Vantrel::exitFromMenu()
{
    saveSections(false);
    end();
}

void Vantrel::unloadMainWindow()
{
    removeTrayIcon();
    saveSections(true);
    end();
}

} // namespace tessark::shell
