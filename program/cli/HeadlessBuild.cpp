/*
 * Prepares a build from the stored settings without a window. load() has to succeed first, because
 * it fills the model the other methods read; applyProfile() may then change that model, findMap()
 * locates the map and script() composes the lines for it. The store is closed to writing from
 * construction on, so changes stay in memory. Failures come back as messages for the user, and the
 * compilers are questioned through the shared probe.
 */
#include "cli/HeadlessBuild.h"

#include "buildscript/BuildScriptFile.h"
#include "games/GameBase.h"
#include "scripttext/CompilerOptions.h"
#include "settings/KeyTable.h"
#include "settings/Profiles.h"
#include "settings/SectionLoaders.h"

#include <QFileInfo>
#include <QLockFile>

namespace tessark::cli {

namespace {

// A running Vantrel holds the store's lock only while it saves; a build then waits for nothing
// and reads nothing half-saved.
bool beingSaved(const settings::Store& store)
{
    // A zero timeout makes tryLock return at once. Only LockFailedError, meaning another holder,
    // counts as being saved; a lock file that cannot be created, say in a read-only folder, does
    // not block the build. A lock obtained here is released when the function returns.
    QLockFile lock(store.file() + QStringLiteral(".lock"));
    return !lock.tryLock(0) && lock.error() == QLockFile::LockFailedError;
}

QString startVantrel(const settings::Store& store)
{
    return QStringLiteral("no settings to build with in %1: start Vantrel and choose the game folder and "
                          "the tools first")
        .arg(store.file());
}

} // namespace

// Both arguments are kept by reference and must outlive this object. Refusing writes also affects
// the caller's store, as it is the same object.
HeadlessBuild::HeadlessBuild(settings::Store& store, platform::CompilerProbe& probe)
    : m_store(store)
    , m_probe(probe)
{
    // Nothing here is ever saved.
    m_store.refuseWrites(QStringLiteral("a command-line build does not change the settings"));
}

Status HeadlessBuild::load()
{
    // The checks run from the coarsest to the finest, so the user gets the message that fits: no
    // file, busy, unreadable, malformed, never set up, other version. The model is filled only
    // after all of them pass.
    if (!QFileInfo(m_store.file()).isFile())
        return Failed { startVantrel(m_store) };
    if (beingSaved(m_store))
        return Failed { QStringLiteral("the settings file %1 is being saved by a running Vantrel; try again")
                            .arg(m_store.file()) };
    if (const auto unreadable = m_store.readProblem())
        return Failed {
            QStringLiteral("cannot read the settings file %1: %2").arg(m_store.file(), *unreadable)
        };
    if (const auto problem = m_store.formatProblem())
        return Failed { QStringLiteral("the settings file %1 cannot be used: %2; start Vantrel to repair it")
                            .arg(m_store.file(), *problem) };
    // An empty game path gets the same advice as a missing file, and is tested before the version
    // so that a store never set up is not reported as a version mismatch.
    if (settings::storedText(m_store, "MAIN", "Quake3path").isEmpty())
        return Failed { startVantrel(m_store) };
    if (const QString found = settings::storedText(m_store, "MAIN", "Version");
        found != QLatin1String(settings::kVersion))
        return Failed { QStringLiteral("the settings file %1 is of settings version %2; start Vantrel to "
                                       "set it up for version %3")
                            .arg(m_store.file(), found, QString::fromLatin1(settings::kVersion)) };
    if (const Status loaded = settings::loadAtStart(m_store, m_model); !loaded.ok())
        return Failed {
            QStringLiteral("the settings file %1 cannot be used: %2").arg(m_store.file(), loaded.message())
        };
    // The bot file's own settings as last saved, for a build whose bot line is the bot file's.
    settings::loadBotFile(m_store, m_model);
    // The game base is worked out from the same stored paths, so the model receives the two
    // together.
    const settings::Paths paths = settings::storedPaths(m_store);
    m_model.setPaths(paths, platform::gameBase(paths.game, paths.gameData));
    return {};
}

QStringList HeadlessBuild::offeredProfiles()
{
    // Asks one program for the options of one stage. An unset program gives an empty list without
    // a question being put to the probe.
    const auto optionsOf = [this](const QString& program, scripttext::HelpStage stage) {
        if (program.isEmpty())
            return std::vector<scripttext::CompilerOption>();
        return scripttext::readOptionList(
            m_probe.answer({ program, scripttext::helpArguments(stage) }), stage);
    };
    using scripttext::HelpStage;
    const settings::Paths& paths = m_model.paths();
    // The map compiler serves three stages and is asked separately for each, as the help arguments
    // differ by stage; the bot compiler has one.
    const settings::CompilerOptionLists compilers { .bsp = optionsOf(paths.mapCompiler, HelpStage::Bsp),
        .vis = optionsOf(paths.mapCompiler, HelpStage::Vis),
        .light = optionsOf(paths.mapCompiler, HelpStage::Light),
        .bot = optionsOf(paths.botCompiler, HelpStage::Bot) };
    QStringList names;
    for (const settings::Profile& profile : settings::Profiles(m_store).offered(compilers))
        names << profile.name;
    return names;
}

Status HeadlessBuild::applyProfile(const QString& name)
{
    // Changes m_model in place, so later calls to script() use the profile's values.
    return settings::Profiles(m_store).apply(name, m_model);
}

Result<MapFile> HeadlessBuild::findMap(const QString& map) const
{
    // A slash marks a path. Here ".map" is not added: "./q3dm1" fails unless a file of exactly
    // that name exists.
    if (map.contains(QLatin1Char('/'))) {
        // Anywhere, as the editor's map: the .bsp lands beside it.
        const QFileInfo file(map);
        if (!file.isFile())
            return Failed { QStringLiteral("no map file %1").arg(map) };
        return MapFile { file.absolutePath(), file.fileName() };
    }
    const QString folder = m_model.mapsFolder();
    QString name = map;
    // The name as typed comes first, then the one with the ending. "q3dm1" becomes "q3dm1.map"
    // unless a file "q3dm1" exists; "q3dm1.MAP" is left alone because the ending is compared
    // without case.
    if (!QFileInfo(folder + QLatin1Char('/') + name).isFile()
        && !name.endsWith(QLatin1String(".map"), Qt::CaseInsensitive))
        name += QStringLiteral(".map");
    // An empty name has become ".map" by now, so map itself is tested to keep a file called ".map"
    // from being picked.
    if (map.isEmpty() || !QFileInfo(folder + QLatin1Char('/') + name).isFile())
        return Failed { QStringLiteral("no map %1 in the maps folder %2").arg(map, folder) };
    return MapFile { folder, name };
}

Result<scripttext::BuildScript> HeadlessBuild::script(const MapFile& map)
{
    // The window's question, asked now and waited for: the answer decides the lines.
    const QByteArray help
        = m_model.paths().mapCompiler.isEmpty() ? QByteArray() : m_probe.answer(m_model.paths().mapCompiler);
    // The empty last argument means that no game type from an earlier script is passed on. An
    // unset compiler leaves help empty, which selects the classic compiler's lines.
    return buildscript::composeBuildScript(buildscript::buildInputs(m_model, map.folder, map.file, {}), help);
}

} // namespace tessark::cli
