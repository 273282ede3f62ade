// What each window's clicks run, wired once when the window is made.
#include "shell/Vantrel.h"

#include "settings/SectionLoaders.h"
#include "shell/BuildCommands.h"
#include "shell/BuildMonitor.h"
#include "shell/ProfileCommands.h"

#include <QTimer>

namespace tessark::shell {

// Picks the connections by the window's run-time type. A failed qobject_cast gives null and falls
// to the next branch, so a window is wired by one branch at most, and an unlisted type gets no
// connections.
void Vantrel::wire(QWidget& window)
{
    if (auto* frame = qobject_cast<Frame*>(&window)) {
        connect(frame, &Frame::toolbarClicked, this, &Vantrel::toolbarClicked);
        connect(frame, &Frame::closing, this, &Vantrel::unloadMainWindow);
        // Queued: the frame cannot be hidden from inside its own state change.
        connect(frame, &Frame::resized, &m_tray, &TrayIconRules::frameResized, Qt::QueuedConnection);
    } else if (auto* main = qobject_cast<MainWindow*>(&window)) {
        wireMainWindow(*main);
        watchBuilds(*main);
        // m_builds is used here, so it must exist before this line runs.
        m_profiles = std::make_unique<ProfileCommands>(ProfileCommands::Parts {
            store(), m_model, *main->profiles(), m_builds->probe(), presenter(), m_services.chooser, *main });
    } else if (auto* stage = qobject_cast<dialogs::StageDialog*>(&window)) {
        const dialogs::StageLayout* layouts[] = { &dialogs::bspLayout(), &dialogs::visLayout(),
            &dialogs::lightLayout(), &dialogs::vlightLayout() };
        // The stage is recovered from the address of its layout, not its contents: a dialog made
        // with visLayout() is found at index 1. An unlisted layout would give 4, one past the
        // table, which the assertion catches only in builds that keep assertions.
        const auto s = static_cast<Stage>(
            std::find(std::begin(layouts), std::end(layouts), &stage->layout()) - std::begin(layouts));
        Q_ASSERT(static_cast<std::size_t>(s) < settings::kStageCount);
        // The lambdas copy s, since this local is gone by the time a click arrives.
        connect(stage, &dialogs::StageDialog::okClicked, this, [this, s] { stageOk(s); });
        connect(stage, &dialogs::StageDialog::cancelClicked, this, [this, s] { stageCancel(s); });
        connect(stage, &dialogs::StageDialog::allOptionsClicked, this, [this, s] { openCompilerOptions(s); });
    } else if (auto* game = qobject_cast<dialogs::GameDialog*>(&window)) {
        connect(game, &dialogs::GameDialog::okClicked, this, &Vantrel::gameDialogOk);
        connect(game, &dialogs::GameDialog::cancelClicked, this, &Vantrel::gameDialogCancel);
    } else if (auto* paths = qobject_cast<dialogs::PathsDialog*>(&window)) {
        connect(paths, &dialogs::PathsDialog::okClicked, this, &Vantrel::pathsOk);
        connect(paths, &dialogs::PathsDialog::endClicked, this, &Vantrel::end);
        // closeChild() only hides the dialog, so the captured pointer stays good for later clicks.
        connect(paths, &dialogs::PathsDialog::cancelClicked, this, [this, paths] {
            m_windows.closeChild(paths);
            m_builds->dropHeld();
        });
    } else if (auto* bot = qobject_cast<dialogs::BotFileDialog*>(&window)) {
        connect(bot, &dialogs::BotFileDialog::buildClicked, this, [this] { m_builds->botFileBuild(); });
        // The bot-file dialog belongs to no stage, hence the empty optional.
        connect(bot, &dialogs::BotFileDialog::allOptionsClicked, this,
            [this] { openCompilerOptions(std::nullopt); });
        connect(bot, &dialogs::BotFileDialog::closeClicked, this, [this] { botFileDialogClose(true); });
        connect(bot, &dialogs::BotFileDialog::closedByBox, this, [this] { botFileDialogClose(false); });
    } else if (auto* wait = qobject_cast<dialogs::InfoWaitBox*>(&window)) {
        connect(wait->timer, &QTimer::timeout, this, &Vantrel::waitTimerFired);
    } else if (auto* viewer = qobject_cast<dialogs::ReportViewer*>(&window)) {
        // openViewer() cuts this connection before it deletes a viewer it replaces, so a
        // replacement does not reach viewerClosed.
        connect(viewer, &dialogs::ReportViewer::closed, this, &Vantrel::viewerClosed);
    }
}

void Vantrel::watchBuilds(MainWindow& window)
{
    // Bus, tray icon and caption are passed as functions, so they are looked up at each call, and
    // a caption changed by select() is seen.
    m_monitor = std::make_unique<BuildMonitor>(BuildMonitor::Parts { m_windows.frame(), window, launcher(),
        [bus = m_services.desktopBus] {
            // A non-empty name attaches to a connection already registered with Qt under that
            // name; it does not open one.
            return bus.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(bus);
        },
        [this] { return m_tray.icon(); }, [this] { return m_windows.mainCaption(); } });
}

dialogs::BotFileDialog& Vantrel::loadBotFileDialog()
{
    // A dialog that is already loaded keeps its settings and folder; the steps below run only for
    // a new one.
    if (dialogs::BotFileDialog* loaded = m_windows.botFileDialog())
        return *loaded;
    dialogs::BotFileDialog& d = m_windows.loadBotFileDialog();
    // The dialog is already bound to the model when the stored settings are read into it.
    loadBotFileSettings();
    const QString folder = m_windows.mainWindow().mapList()->path();
    // A map folder that went away leaves the list empty.
    if (!folder.isEmpty())
        (void)d.bspList->setPath(folder);
    return d;
}

void Vantrel::loadBotFileSettings()
{
    settings::loadBotFile(store(), m_model);
}

} // namespace tessark::shell
