#pragma once

#include "dialogs/AboutBox.h"
#include "dialogs/BotFileDialog.h"
#include "dialogs/Chooser.h"
#include "dialogs/CompilerOptionsDialog.h"
#include "dialogs/GameDialog.h"
#include "dialogs/InfoWaitBox.h"
#include "dialogs/PathsDialog.h"
#include "dialogs/ReportViewer.h"
#include "dialogs/StageDialog.h"
#include "games/InstalledGames.h"
#include "platform/Launcher.h"
#include "scripttext/ScriptText.h"
#include "settings/KeyTable.h"
#include "settings/Model.h"
#include "settings/Store.h"
#include "shell/EditorCommands.h"
#include "shell/ExitSave.h"
#include "shell/Frame.h"
#include "shell/HelpCommands.h"
#include "shell/MainWindow.h"
#include "shell/MapSelection.h"
#include "shell/SharedStrings.h"
#include "shell/StartUp.h"
#include "shell/TalkBack.h"
#include "shell/TrayIconRules.h"
#include "shell/Windows.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace tessark::shell {

using settings::Stage;
class BuildCommands;
class BuildMonitor;
class ProfileCommands;
struct BuildRequest;

// What the program needs from outside; tests pass fakes.
struct Services {
    settings::Store& store;
    platform::Launcher& launcher;
    dialogs::Presenter& presenter;
    dialogs::Chooser& chooser;
    // Ends the program at once: no window's closing handler runs.
    std::function<void()> endProgram;
    // Whether the desktop shows tray icons; unset asks QSystemTrayIcon.
    std::function<bool()> trayAvailable = {};
    // Where the help files lie; empty means the program's own folder.
    QString programFolder = {};
    // What is installed, proposed in the settings dialog's empty fields; unset proposes nothing.
    std::function<platform::Proposal()> findInstalled = {};
    // The D-Bus connection the build's progress and end are told on; empty: the session bus.
    QString desktopBus = {};
};

// The program: its windows (created by their first use), the start-up, the savers, the tray rules
// and the build, and the commands that tie them together. The editor link asks it through
// EditorCommands; the build commands see the map lists through MapSelection.
class Vantrel : public QObject, private EditorCommands, private MapSelection {
    Q_OBJECT
public:
    explicit Vantrel(Services services);
    ~Vantrel() override;

    // The windows, made by their first use.
    Windows& windows() { return m_windows; }
    // What the editor link asks of the program.
    EditorCommands& editorCommands() { return *this; }
    // The settings as the windows show them and the store and the build read them.
    settings::Model& model() { return m_model; }
    // The folder the map list starts in, and the editor's last map.
    const QString& mapsPath() const { return m_mapsPath; }
    const QString& editorMapName() const { return m_editorMapName; }

    // The start-up, once.
    void start(bool startedForAutomation) { m_startUp.start(startedForAutomation); }

    // What the user's clicks run.
    void toolbarClicked(ToolbarButton button);
    void buildMenuClicked(BuildMenuItem item);
    void openStageOptions(Stage stage);
    void openGameDialog();
    void openProgramSettings();
    void openBotFileDialog();
    // "All Options...": the list of what the stage's compiler offers, bound to the dialog's
    // "More options"; no stage is the bot file's. One window per dialog.
    void openCompilerOptions(std::optional<Stage> stage);
    dialogs::CompilerOptionsDialog* compilerOptions(std::optional<Stage> stage) const;
    void bspInfo();
    HelpCommands& help(); // the "&Help" menu's commands and the about box
    void exitFromMenu(); // "E&xit": six savers, then the end
    void unloadMainWindow(); // closing the frame, the toolbar's "Exit": seven savers, then the end

    BuildCommands& builds() { return *m_builds; }
    // The build started last, as its console tells it; made with the main window.
    BuildMonitor* buildMonitor() const { return m_monitor.get(); }
    // The "Profile" choice's and menu's commands; made with the main window.
    ProfileCommands* profiles() const { return m_profiles.get(); }
    TalkBack& talkBack() override { return m_talkBack; }
    // The frame's size rules and the tray icon.
    TrayIconRules& tray() { return m_tray; }

private:
    settings::Store& store() { return m_services.store; }
    platform::Launcher& launcher() { return m_services.launcher; }
    void end();
    QString gameMapsFolder(); // the mod's maps folder when "fs_game" is ticked, else the base's
    // The paths confirmed: the base and the game program follow the game folder and its data.
    void setPaths(const settings::Paths& paths);
    void showPathsDialog(); // with what is installed proposed for the fields still empty

    // WindowSettings.cpp
    QString folder() override;
    QString file() override;
    bool fileDecodes() override;
    Status select(const QString& map) override;
    std::optional<BotFile> botFile() override;

    // Wiring.cpp: what each window's clicks run, wired when the window is made.
    void wire(QWidget& window);
    // The running build shown in the main window and the frame, and told to the desktop.
    void watchBuilds(MainWindow& window);
    dialogs::BotFileDialog& loadBotFileDialog();
    void loadBotFileSettings(); // the bot file's settings as a new dialog loads them
    void message(const QString& text, dialogs::Style style, QWidget* owner = nullptr)
    {
        m_windows.message(text, style, owner);
    }

    // ChildDialogs.cpp
    static settings::Routine routineOf(Stage stage); // the stage's loader and saver
    void stageOk(Stage stage);
    void stageCancel(Stage stage);
    void gameDialogOk();
    void gameDialogCancel();
    void pathsOk();
    void botFileDialogClose(bool save);
    void mapClicked();
    void closeCompilerOptions(std::optional<Stage> stage);

    // Dispatch.cpp
    void wireMainWindow(MainWindow& window);
    void buildSelected(const BuildRequest& request); // of the map list's selection
    void showHelp(bool faq);

    // Reports.cpp
    void waitTimerFired();
    void viewLog();
    void viewerClosed();

    // The exit's savers; a box when they failed.
    void saveSections(bool withVlight);

    // EditorCommands.cpp
    dialogs::Presenter& presenter() override { return m_services.presenter; }
    bool windowShown() const override;
    ToolPaths storedPaths() const override;
    ToolPaths paths() const;
    void setPaths(const ToolPaths& paths) override;
    Status editorRequest(EditorRequest request, const QString& map) override;
    Status openOnMap(const QString& map);
    Status buildMap(const QString& map);
    Status askForPaths(const QString& map, bool thenBuild);
    Status applyBuildProfile(const QString& name) override;
    void showSettingsDialog() override;
    std::optional<QString> recover() override;
    void fillSettingsPaths();

    Services m_services;
    settings::Model m_model;
    QString m_mapsPath;
    QString m_editorMapName;
    std::unique_ptr<HelpCommands> m_help;
    TalkBack m_talkBack;
    Windows m_windows;
    TrayIconRules m_tray;
    ExitSave m_exitSave;
    StartUp m_startUp;
    std::array<QPointer<dialogs::CompilerOptionsDialog>, 5>
        m_compilerOptions; // by stage, then the bot file's
    std::unique_ptr<BuildCommands> m_builds;
    std::unique_ptr<BuildMonitor> m_monitor; // made with the main window
    std::unique_ptr<ProfileCommands> m_profiles; // made with the main window
};

} // namespace tessark::shell
