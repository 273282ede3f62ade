#pragma once

#include "common/Result.h"
#include "platform/CompilerProbe.h"
#include "scripttext/ScriptText.h"
#include "settings/Model.h"
#include "settings/Store.h"

#include <QString>
#include <QStringList>

namespace tessark::cli {

// A map a build names: its folder (no trailing separator) and its file name.
struct MapFile {
    QString folder, file;
};

// A build without any window: the store as last saved, read as the window's start reads it, a
// profile over it, the map, and the script the window's build writes for the same settings. The
// compiler is asked the window's question before the script is made.
class HeadlessBuild {
public:
    HeadlessBuild(settings::Store& store, platform::CompilerProbe& probe);

    // Fails, saying why, when there is no store to build with: none, unreadable, of another
    // version, being saved right now, or naming no game folder.
    Status load();
    // The names of the profiles worth offering with the stored compilers, which are asked for their
    // option lists.
    QStringList offeredProfiles();
    Status applyProfile(const QString& name);
    // A path (relative to the working folder) or a name in the maps folder, where a name without
    // ".map" that names no file is taken with it.
    Result<MapFile> findMap(const QString& map) const;
    Result<scripttext::BuildScript> script(const MapFile& map);

    const settings::Model& model() const { return m_model; }

private:
    settings::Store& m_store;
    platform::CompilerProbe& m_probe;
    settings::Model m_model;
};

} // namespace tessark::cli
