// The exit sequences: the savers, then the end.
#include "Vantrel.h"

#include "Failure.h"
#include "KeyTable.h"
#include "SectionLoaders.h"

namespace tessark::shell {

using dialogs::Style;

void Vantrel::saveSections(bool withVlight)
{
    try {
        // One replacement of the file: a kill leaves the old state or the new one.
        settings::Store::Batch batch(store());
        settings::save(settings::Routine::Main, store(), controls());
        settings::save(settings::Routine::Misc, store(), controls());
        settings::save(settings::Routine::Bsp, store(), controls());
        settings::save(settings::Routine::Vis, store(), controls());
        settings::save(settings::Routine::Light, store(), controls());
        if (withVlight)
            settings::save(settings::Routine::Vlight, store(), controls());
        settings::save(settings::Routine::Bspc, store(), controls());
        commitSave(batch);
    } catch (const Failure& f) {
        message(f.message(), Style::Exclamation);
    }
}

void Vantrel::startNewStore()
{
    // A leak must not run the later stages and start the game on a broken map as if the build
    // had worked; a stored file keeps its own choice.
    m_newStore = true;
    // A first run makes no main window (its menus would join the frame): it is ticked when made.
    if (m_mainWindow)
        m_mainWindow->stopOnError->setChecked(true);
}

void Vantrel::commitSave(settings::Store::Batch& batch)
{
    if (m_newStore)
        settings::saveKey(settings::keyDef("MAIN", "StopOnError"), store(), controls());
    batch.commit();
    m_newStore = false;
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
