// The exit sequences: the savers, then the end.
#include "shell/Vantrel.h"

#include "settings/KeyTable.h"
#include "settings/SectionLoaders.h"

namespace tessark::shell {

using dialogs::Style;

void Vantrel::saveSections(bool withVlight)
{
    // One replacement of the file: a kill leaves the old state or the new one.
    const Status saved = saveInOneBatch([&] {
        // Without its dialog the bot file's settings are what the store holds.
        if (!m_windows.botFileDialog())
            loadBotFileSettings();
        // The map list's selection is the list's own: taken as it is now.
        m_model.setLastFile(
            m_windows.loadedMainWindow() ? m_windows.loadedMainWindow()->mapList()->fileName() : QString());
        using enum settings::Routine;
        for (settings::Routine routine : { Main, Misc, Bsp, Vis, Light, Vlight, Bspc })
            if (routine != Vlight || withVlight)
                if (Status one = settings::save(routine, store(), m_model); !one.ok())
                    return one;
        return Status();
    });
    if (!saved.ok())
        message(saved.message(), Style::Exclamation);
}

void Vantrel::startNewStore()
{
    // A leak must not run the later stages and start the game on a broken map as if the build
    // had worked; a stored file keeps its own choice.
    m_newStore = true;
    m_model.setSwitch(settings::Switch::StopOnError, true);
}

Status Vantrel::saveInOneBatch(const std::function<Status()>& saves)
{
    settings::Store::Batch batch(store());
    if (Status saved = saves(); !saved.ok())
        return saved;
    if (m_newStore)
        if (Status saved = settings::saveKey(settings::keyDef("MAIN", "StopOnError"), store(), m_model);
            !saved.ok())
            return saved;
    if (Status committed = batch.commit(); !committed.ok())
        return committed;
    m_newStore = false;
    return {};
}

void Vantrel::exitFromMenu()
{
    saveSections(false);
    end();
}

void Vantrel::unloadMainWindow()
{
    m_tray.removeIcon();
    saveSections(true);
    end();
}

} // namespace tessark::shell
