#include "shell/ExitSave.h"

#include "settings/KeyTable.h"
#include "settings/SectionLoaders.h"

namespace tessark::shell {

ExitSave::ExitSave(Parts parts)
    : m_parts(parts)
{
}

Status ExitSave::saveSections(bool withVlight)
{
    settings::Store& store = m_parts.store;
    settings::Model& model = m_parts.model;
    // One replacement of the file: a kill leaves the old state or the new one.
    return saveInOneBatch([&] {
        // Without its dialog the bot file's settings are what the store holds.
        if (!m_parts.windows.botFileDialog())
            settings::loadBotFile(store, model);
        // The map list's selection is the list's own: taken as it is now.
        const MainWindow* main = m_parts.windows.loadedMainWindow();
        model.setLastFile(main ? main->mapList()->fileName() : QString());
        using enum settings::Routine;
        for (settings::Routine routine : { Main, Misc, Bsp, Vis, Light, Vlight, Bspc })
            if (routine != Vlight || withVlight)
                if (Status one = settings::save(routine, store, model); !one.ok())
                    return one;
        return Status();
    });
}

void ExitSave::startNewStore()
{
    // A leak must not run the later stages and start the game on a broken map as if the build
    // had worked; a stored file keeps its own choice.
    m_newStore = true;
    m_parts.model.setSwitch(settings::Switch::StopOnError, true);
}

Status ExitSave::saveInOneBatch(const std::function<Status()>& saves)
{
    settings::Store::Batch batch(m_parts.store);
    if (Status saved = saves(); !saved.ok())
        return saved;
    if (m_newStore)
        if (Status saved
            = settings::saveKey(settings::keyDef("MAIN", "StopOnError"), m_parts.store, m_parts.model);
            !saved.ok())
            return saved;
    if (Status committed = batch.commit(); !committed.ok())
        return committed;
    m_newStore = false;
    return {};
}

} // namespace tessark::shell
