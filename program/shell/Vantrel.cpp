// The program's parts put together.
#include "shell/Vantrel.h"

#include "shell/BuildCommands.h"
#include "shell/BuildMonitor.h"
#include "shell/ProfileCommands.h"

namespace tessark::shell {

// Members are built in the order the class declares them, not the order written here, so the
// model, the talk-back and the windows exist before the parts that take references to them. The
// tooltip lambda reads m_monitor when it is called, since the monitor is made later, with the main
// window.
Vantrel::Vantrel(Services services)
    : m_services(std::move(services))
    , m_windows(m_model, m_services.presenter, m_services.chooser)
    , m_tray({ .windows = m_windows,
          .model = m_model,
          .trayAvailable = m_services.trayAvailable
              ? m_services.trayAvailable
              : std::function<bool()>(&QSystemTrayIcon::isSystemTrayAvailable),
          .toolTip =
              [this] {
                  return m_monitor ? m_monitor->trayTip(m_windows.mainCaption())
                                   : m_windows.mainCaption().left(63);
              } })
    , m_exitSave({ .store = m_services.store, .model = m_model, .windows = m_windows })
    , m_startUp({ .store = m_services.store, .model = m_model, .windows = m_windows, .exitSave = m_exitSave })
    , m_builds(std::make_unique<BuildCommands>(
          m_model, m_services.launcher, m_talkBack, static_cast<MapSelection&>(*this)))
{
    connect(&m_windows, &Windows::made, this, &Vantrel::wire);
    connect(&m_startUp, &StartUp::settingsDialogWanted, this, &Vantrel::showPathsDialog);
    connect(
        &m_startUp, &StartUp::mapsPathChosen, this, [this](const QString& folder) { m_mapsPath = folder; });
    // Asked once the window is painted: a start does not wait for the compiler.
    connect(&m_startUp, &StartUp::firstPainted, this, [this] { m_builds->compilerPathKnown(); });
    connect(m_builds.get(), &BuildCommands::message, this,
        [this](const QString& text, dialogs::Style style, QWidget* owner) { message(text, style, owner); });
    connect(m_builds.get(), &BuildCommands::minimizeFrame, &m_tray, &TrayIconRules::minimizeFrame);
    // The signal arrives as a direct call, so the build request runs inside trayMessage, whose
    // busy flag then also covers a box the request opens.
    connect(&m_tray, &TrayIconRules::buildAsked, this, [this] {
        buildSelected({ .noMapMessage = QStringLiteral("Please select a MAP file to compile."),
            .owner = &m_windows.mainWindow() });
    });
    connect(&m_tray, &TrayIconRules::noMapSelected, this, [this] {
        message(QStringLiteral("Please select a map file first."), dialogs::Style::Exclamation,
            m_windows.loadedMainWindow());
    });
    connect(m_builds.get(), &BuildCommands::showMainWindow, &m_windows, &Windows::showMainWindow);
    // A terminal that dies after the launch returned is told in the box a launch failure gets.
    launcher().reportLateFailuresTo(
        [this](const QString& text) { message(text, dialogs::Style::Plain, m_windows.loadedMainWindow()); });
}

// The launcher is not owned and may outlive this object, so the callback that captures it is taken
// back first. The help commands are declared before the windows and would otherwise be destroyed
// after them; the reset lets them go while the windows still exist.
Vantrel::~Vantrel()
{
    launcher().reportLateFailuresTo({});
    m_profiles.reset();
    m_monitor.reset();
    m_help.reset();
}

QString Vantrel::gameMapsFolder()
{
    return m_model.mapsFolder();
}

void Vantrel::setPaths(const settings::Paths& paths)
{
    takePaths(m_model, paths);
}

void Vantrel::showPathsDialog()
{
    dialogs::PathsDialog& d = m_windows.pathsDialog();
    m_windows.showChild(&d);
    if (m_services.findInstalled)
        d.propose(m_services.findInstalled());
}

// endProgram comes last because no closing handler runs after it: the held builds, the talk-back,
// the probe, the monitor and the launcher have to be dealt with before. The monitor is null when
// the main window was never made.
void Vantrel::end()
{
    m_builds->dropHeld();
    // The end is immediate: the editor must have been told first, and nothing of the program's
    // own may be left running or lying in the private folders.
    m_talkBack.settle();
    m_builds->probe().end();
    if (m_monitor)
        m_monitor->programEnds();
    launcher().programEnds();
    m_services.endProgram();
}

// A failed save is reported here and the exit goes on, as the callers are not told of it.
void Vantrel::saveSections(bool withVlight)
{
    if (const Status saved = m_exitSave.saveSections(withVlight); !saved.ok())
        message(saved.message(), dialogs::Style::Exclamation);
}

void Vantrel::exitFromMenu()
{
    saveSections(false);
    end();
}

void Vantrel::unloadMainWindow()
{
    // Hidden before the save, because a failure opens a box whose own loop would still deliver
    // clicks on the icon.
    m_tray.removeIcon();
    saveSections(true);
    end();
}

} // namespace tessark::shell
