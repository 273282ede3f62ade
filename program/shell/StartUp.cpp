#include "shell/StartUp.h"

#include "common/Failure.h"
#include "dialogs/Twips.h"
#include "games/GameBase.h"
#include "settings/KeyTable.h"
#include "settings/SectionLoaders.h"
#include "shell/StartupTrace.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <functional>

namespace tessark::shell {

using dialogs::Style;
using dialogs::tw;
using settings::gameSubfolder;
using settings::Stage;

namespace {

QString mainSetting(const settings::Store& store, const char* key)
{
    return settings::storedText(store, "MAIN", key);
}

// The folder the map list will show, as the stored game settings name it, from one look; the
// thread also picks the files of the stored file type, the ones the list shows first.
platform::FolderAhead mapsFolderOf(const settings::Store& store)
{
    const settings::Store::Reading reading(store);
    const bool mod = mainSetting(store, "fs_game").trimmed() == QLatin1String("1");
    const QString game = mainSetting(store, "Quake3path");
    return { gameSubfolder(game,
                 mod ? mainSetting(store, "gamename")
                     : platform::gameBase(game, mainSetting(store, "GameData"))),
        mainSetting(store, "Filetype") };
}

// Runs `then` from the event loop once `window` has been painted for the first time.
void afterFirstPaint(QWidget* window, std::function<void()> then)
{
    class Watch : public QObject {
    public:
        Watch(QWidget* window, std::function<void()> then)
            : QObject(window)
            , m_then(std::move(then))
        {
            window->installEventFilter(this);
        }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                startup::mark("first paint begun");
                watched->removeEventFilter(this);
                QTimer::singleShot(0, watched, std::move(m_then));
                deleteLater();
            }
            return false;
        }

    private:
        std::function<void()> m_then;
    };
    new Watch(window, std::move(then));
}

} // namespace

void takePaths(settings::Model& model, const settings::Paths& paths)
{
    model.setPaths(paths, platform::gameBase(paths.game, paths.gameData));
}

StartUp::StartUp(Parts parts)
    : m_parts(parts)
{
}

void readMapsFolderAhead(const settings::Store& store)
{
    const platform::FolderAhead ahead = mapsFolderOf(store);
    platform::readFolderAhead(ahead.folder, ahead.pattern);
}

void readMapsFolderAhead(const QString& storeFile)
{
    // Qt takes the first thread that asks for its thread data for the main one, the one the
    // application must be made in: asked here, before the store's QSettings on the thread does.
    QThread::currentThread();
    // A store of the thread's own: one is not for two threads.
    platform::readFolderAhead([storeFile] { return mapsFolderOf(settings::Store(storeFile)); });
}

void StartUp::start(bool startedForAutomation)
{
    // A save in place (a hard-linked file) cut in the middle is undone from the old text it kept.
    const auto repaired = store().repairCutSave();
    const QFileInfo file(store().file());
    const bool newStore = !file.exists() && !file.isSymLink();
    // A save that was cut short left its file aside; the store itself is whole either way.
    store().removeLeftovers();
    if (startedForAutomation) {
        if (repaired)
            qWarning("vantrel: %s", qUtf8Printable(*repaired));
        if (const auto problem = store().formatProblem())
            qWarning("vantrel: %s: %s; the next save drops it and keeps the file as %s",
                qUtf8Printable(store().file()), qUtf8Printable(*problem),
                qUtf8Printable(store().backupFile()));
        try {
            loadSections();
        } catch (const Failure& f) {
            // Nobody is watching yet: note it and keep serving the editor link.
            qWarning("vantrel: settings not fully loaded: %s", qUtf8Printable(f.message()));
        }
        m_parts.windows.mainWindow().action(shell::MenuAction::LoadLastMap)->setVisible(false);
        if (newStore)
            m_parts.exitSave.startNewStore();
        return;
    }

    if (repaired)
        message(*repaired, Style::Exclamation);
    if (const auto unreadable = store().readProblem()) {
        // Taken for no store, it would be written over at the first save.
        store().refuseWrites(*unreadable);
        message(QStringLiteral("Vantrel cannot read its settings file %1: %2. Let your user read and "
                               "write it (or move it away), then start Vantrel again.")
                    .arg(store().file(), *unreadable),
            Style::Exclamation);
        emit settingsDialogWanted();
        return;
    }
    if (const auto problem = store().formatProblem()) {
        recoverFromStartFailure(*problem);
        return;
    }
    if (mainSetting(store(), "Quake3path").isEmpty()) {
        // Nothing is loaded, so the first save would write the controls over what the file holds.
        store().keepBeforeNextWrite();
        if (newStore)
            m_parts.exitSave.startNewStore();
        emit settingsDialogWanted();
        return;
    }
    if (const QString found = mainSetting(store(), "Version"); found != QLatin1String(settings::kVersion)) {
        const Status discarded = store().deleteSetting();
        const QString outcome = discarded.ok()
            ? QStringLiteral("The old file is kept as %1.").arg(store().backupFile())
            : discarded.message();
        message(QStringLiteral("The settings file %1 is of settings version %2; this Vantrel reads version "
                               "%3.\n\n%4 Please choose the game folder and the tools again.")
                    .arg(store().file(), found, QString::fromLatin1(settings::kVersion), outcome),
            Style::Exclamation);
        emit settingsDialogWanted();
        return;
    }
    startup::mark("store checked");
    // A large maps folder is read while the windows are made (unless main() began it earlier).
    readMapsFolderAhead(store());
    try {
        loadAndPrepare();
        // A last map that is gone leaves no selection.
        if (m_parts.windows.mainWindow().action(shell::MenuAction::LoadLastMap)->isChecked())
            (void)m_parts.windows.mainWindow().mapList()->setFileName(mainSetting(store(), "LastFile"));
        m_parts.windows.showMainWindow();
        startup::mark("windows shown");
        // Asked once the window is painted: a start does not wait for the compiler.
        afterFirstPaint(&m_parts.windows.frame(), [this] {
            startup::mark("first paint");
            emit firstPainted();
            startup::mark("after the first paint");
        });
    } catch (const Failure& f) {
        recoverFromStartFailure(f.message());
    }
}

void StartUp::loadSections()
{
    const settings::Store::Reading reading(store());
    if (const Status loaded = settings::loadAtStart(store(), model()); !loaded.ok())
        throw Failure(loaded.message());
    // A build whose bot line is the bot file's needs its settings before its dialog is first made.
    settings::loadBotFile(store(), model());
}

void StartUp::loadAndPrepare()
{
    // The settings and the profiles are read from one look at the file.
    const settings::Store::Reading reading(store());
    loadSections();
    startup::mark("windows made, settings loaded");

    model().setFileType(mainSetting(store(), "Filetype"));
    if (model().fileType() == QLatin1String("*.bsp"))
        m_parts.windows.frame().button(ToolbarButton::BspInfo)->setEnabled(true);

    const QString game = mainSetting(store(), "Quake3path");
    // No folder has such a name: said at once, and the box shows only the path's start.
    constexpr qsizetype kPathMax = 4096;
    if (QFile::encodeName(game).size() >= kPathMax)
        throw Failure(
            QStringLiteral("the maps folder \"%1…\" does not exist: its path is longer than a path can be")
                .arg(game.left(60)));
    takePaths(model(), settings::storedPaths(store()));
    const QString mapsPath = model().mapsFolder();
    emit mapsPathChosen(mapsPath);

    enableCustomOptionButtons();
    m_parts.windows.mainWindowChild().resize(tw(MainWindow::kWidth), tw(MainWindow::kHeight));
    m_parts.windows.frame().setFixedSize(tw(Frame::kWidth), tw(Frame::kHeight));
    pointMapListAt(mapsPath);
    startup::mark("maps folder read");
}

void StartUp::enableCustomOptionButtons()
{
    MainWindow& f = m_parts.windows.mainWindow();
    const std::pair<Stage, QPushButton*> stages[] = { { Stage::Bsp, f.optionsButton(settings::Stage::Bsp) },
        { Stage::Vis, f.optionsButton(settings::Stage::Vis) },
        { Stage::Light, f.optionsButton(settings::Stage::Light) },
        { Stage::Vlight, f.optionsButton(settings::Stage::Vlight) } };
    for (auto [stage, options] : stages)
        if (model().mode(stage) == settings::StageMode::Custom)
            options->setEnabled(true);
}

void StartUp::pointMapListAt(const QString& folder)
{
    MainWindow& f = m_parts.windows.mainWindow();
    if (!f.mapList()->setPathAndPattern(folder, model().fileType()).ok())
        throw Failure(QStringLiteral("the maps folder \"%1\" does not exist").arg(folder));
}

QString StartUp::discardSettings(const QString& cause)
{
    const Status discarded = store().deleteSetting();
    const QString outcome = discarded.ok()
        ? QStringLiteral("The settings file %1 is kept as %2.").arg(store().file(), store().backupFile())
        : discarded.message();
    return QStringLiteral(
        "Vantrel cannot use its settings: %1.\n\n%2 Please choose the game folder and the tools "
        "again.")
        .arg(cause, outcome);
}

void StartUp::recoverFromStartFailure(const QString& cause)
{
    message(discardSettings(cause), Style::Exclamation);
    emit settingsDialogWanted();
}

} // namespace tessark::shell
