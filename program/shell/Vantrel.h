#pragma once

#include "AboutBox.h"
#include "BotFileDialog.h"
#include "BuildView.h"
#include "CompilerOptionsDialog.h"
#include "EditorCommands.h"
#include "Frame.h"
#include "GameDialog.h"
#include "HelpCommands.h"
#include "InfoWaitBox.h"
#include "InstalledGames.h"
#include "KeyTable.h"
#include "Launcher.h"
#include "MainWindow.h"
#include "Model.h"
#include "PathsDialog.h"
#include "ReportViewer.h"
#include "ScriptText.h"
#include "SharedStrings.h"
#include "StageDialog.h"
#include "Store.h"
#include "TalkBack.h"
#include "Ui.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace tessark::shell {

class BuildCommands;

// What the tray icon reports of the mouse.
enum class TrayEvent { Move, DoubleClick, RightButtonUp };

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
};

// The program: its windows (created by their first use), its shared strings and the commands
// that tie them together, a file for each concern (named below). The editor link asks it through
// EditorCommands; the build commands see it as a BuildView.
class Vantrel : public QObject, public EditorCommands, private BuildView {
    Q_OBJECT
public:
    explicit Vantrel(Services services);
    ~Vantrel() override;

    // The windows.
    Frame& frame();
    MainWindow& mainWindow();
    QMdiSubWindow& mainWindowChild();
    dialogs::StageDialog& stage(Stage stage);
    dialogs::GameDialog& gameDialog();
    dialogs::PathsDialog& pathsDialog();
    // The bot-file dialog lives between its opening and its closing; nullptr when not loaded.
    dialogs::BotFileDialog* botFileDialog() const { return m_botFileDialog; }
    dialogs::InfoWaitBox& infoWaitBox();
    dialogs::ReportViewer* reportViewer() const { return m_viewer; }
    dialogs::AboutBox& aboutBox();
    // The settings as the windows show them and the store and the build read them.
    settings::Model& model() { return m_model; }
    // The folder the map list starts in, and the editor's last map.
    const QString& mapsPath() const { return m_mapsPath; }
    const QString& editorMapName() const { return m_editorMapName; }
    // The main window's caption; the tray tip follows it.
    QString mainCaption() const;

    // The start-up, once.
    void start(bool startedForAutomation);
    // Starts reading the maps folder that the stored settings name, on a thread of its own, so
    // that a large one is read while the program starts.
    static void readMapsFolderAhead(const settings::Store& store);

    // What the user's clicks run.
    void toolbarClicked(ToolbarButton button);
    void buildMenuClicked(BuildMenuItem item);
    void trayMessage(TrayEvent event);
    void openStageOptions(Stage stage);
    void openGameDialog();
    void openProgramSettings();
    void openBotFileDialog();
    // "All Options...": the list of what the stage's compiler offers, bound to the dialog's
    // "More options"; no stage is the bot file's. One window per dialog.
    void openCompilerOptions(std::optional<Stage> stage);
    dialogs::CompilerOptionsDialog* compilerOptions(std::optional<Stage> stage) const;
    void bspInfo();
    void showAbout();
    void exitFromMenu(); // "E&xit": six savers, then the end
    void unloadMainWindow(); // closing the frame, the toolbar's "Exit": seven savers, then the end

    BuildCommands& builds() { return *m_builds; }
    TalkBack& talkBack() override { return m_talkBack; }

    // The frame minimized, by the tray rules to the tray.
    void minimizeFrame() override;
    bool trayIconShown() const;
    const QSystemTrayIcon* trayIcon() const { return m_tray; }

private:
    settings::Store& store() { return m_services.store; }
    platform::Launcher& launcher() override { return m_services.launcher; }
    void end();
    QString gameMapsFolder(); // the mod's maps folder when "fs_game" is ticked, else the base's
    // The paths confirmed: the base and the game program follow the game folder and its data.
    void setPaths(const settings::Paths& paths);
    void showPathsDialog(); // with what is installed proposed for the fields still empty

    // WindowSettings.cpp
    QString selectedMap() override;
    bool selectedMapDecodes() override;
    QString mapFolder() override;
    std::optional<BotFileSelection> botFileSelection() override;
    QWidget* botFileWindow() override;

    // Windows.cpp
    dialogs::BotFileDialog& loadBotFileDialog();
    void loadBotFileSettings(); // the bot file's settings as a new dialog loads them
    void setMainCaption(const QString& caption);
    void selectEditorMap(const QString& map) override;
    // A message box of the program ("Vantrel"), owned by `owner` or the frame.
    void message(const QString& text, dialogs::Style style, QWidget* owner = nullptr) override;
    // The frame's child window that holds a dialog (made when first needed).
    QMdiSubWindow* childWindowOf(QWidget* widget);
    void showMainWindow() override;
    void setMainAndToolbarEnabled(bool enabled);
    // Shows a child dialog in front of the frame's other child windows.
    void showChild(QWidget* dialog);
    void closeChild(QWidget* dialog);
    void centreOnFrame(QWidget* dialog);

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
    void wireMainWindow();
    HelpCommands& help();
    void showHelp(bool faq);

    // TrayRules.cpp
    void frameResized();
    void addTrayIcon();
    void removeTrayIcon();

    // Reports.cpp
    void waitTimerFired();
    dialogs::ReportViewer& openViewer(const QString& caption);
    void viewLog();
    void viewerClosed();

    // StartUp.cpp
    // The stage-mode keys of the start-up that enable the Options buttons.
    void enableCustomOptionButtons();
    // Points the map list at MapsPath with the file type's pattern (throws Failure).
    void pointMapListAtMapsPath();
    // The six loaders of the start-up, in their order (they throw at a value that does not convert).
    void loadSections();
    // The start-up's preparation: the six loaders, file type, shared paths, Options buttons, sizes,
    // map list.
    void loadAndPrepare();
    // The start-up's recovery: the store discarded, the message saying why and where the old file
    // is kept, the settings dialog.
    void recoverFromStartFailure(const QString& cause);
    // Sets the store aside as Orvane.ini.bak; the message that says so, and why (`cause`).
    QString discardSettings(const QString& cause);

    // ExitSave.cpp
    void saveSections(bool withVlight);
    // Commits a save; the first save into a new store also writes what a new store starts with.
    void commitSave(settings::Store::Batch& batch);
    // A store with no file yet: the program starts with a failing stage stopping the build.
    void startNewStore();
    bool m_newStore = false;

    // EditorCommands.cpp
    dialogs::Presenter& presenter() override { return m_services.presenter; }
    bool windowShown() const override;
    ToolPaths storedPaths() const override;
    ToolPaths paths() const override;
    void setPaths(const ToolPaths& paths) override;
    void openOnMap(const QString& map) override;
    void buildMap(const QString& map) override;
    Status applyBuildProfile(const QString& name) override;
    void askForPaths(const QString& map, bool thenBuild) override;
    void showSettingsDialog() override;
    std::optional<QString> recover() override;
    void fillSettingsPaths();
    // The editor's build that waits for the settings dialog's OK; dropped, with the editor told,
    // when the dialog goes otherwise.
    void dropEditorBuild();
    std::optional<QString> m_editorBuild;

    Services m_services;
    settings::Model m_model;
    QString m_mapsPath;
    QString m_editorMapName;
    QSystemTrayIcon* m_tray = nullptr;
    bool m_trayBusy = false;
    dialogs::InfoWaitBox* m_infoWait = nullptr;
    QPointer<dialogs::ReportViewer> m_viewer;
    std::unique_ptr<HelpCommands> m_help;
    TalkBack m_talkBack;
    std::unique_ptr<Frame> m_frame;
    MainWindow* m_mainWindow = nullptr;
    QMdiSubWindow* m_mainWindowChild = nullptr;
    std::array<dialogs::StageDialog*, 4> m_stages {}; // made when first needed
    dialogs::GameDialog* m_gameDialog = nullptr;
    dialogs::PathsDialog* m_pathsDialog = nullptr;
    QPointer<dialogs::BotFileDialog> m_botFileDialog;
    std::array<QPointer<dialogs::CompilerOptionsDialog>, 5>
        m_compilerOptions; // by stage, then the bot file's
    std::unique_ptr<BuildCommands> m_builds;
    QHash<QWidget*, bool> m_centred; // child dialogs that centre themselves on first load
};

} // namespace tessark::shell
