// The exit sequences: the savers, then the end.
#include "shell/Vantrel.h"

#include "common/Failure.h"
#include "settings/KeyTable.h"
#include "settings/SectionLoaders.h"

namespace tessark::shell {

using dialogs::Style;

void Vantrel::saveSections(bool withVlight)
{
    try {
        // One replacement of the file: a kill leaves the old state or the new one.
        settings::Store::Batch batch(store());
        // Without its dialog the bot file's settings are what the store holds.
        if (!m_windows.botFileDialog())
            loadBotFileSettings();
        // The map list's selection is the list's own: taken as it is now.
        m_model.setLastFile(
            m_windows.loadedMainWindow() ? m_windows.loadedMainWindow()->mapList()->fileName() : QString());
        settings::save(settings::Routine::Main, store(), m_model);
        settings::save(settings::Routine::Misc, store(), m_model);
        settings::save(settings::Routine::Bsp, store(), m_model);
        settings::save(settings::Routine::Vis, store(), m_model);
        settings::save(settings::Routine::Light, store(), m_model);
        if (withVlight)
            settings::save(settings::Routine::Vlight, store(), m_model);
        settings::save(settings::Routine::Bspc, store(), m_model);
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
    m_model.setSwitch(settings::Switch::StopOnError, true);
}

void Vantrel::commitSave(settings::Store::Batch& batch)
{
    if (m_newStore)
        settings::saveKey(settings::keyDef("MAIN", "StopOnError"), store(), m_model);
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
