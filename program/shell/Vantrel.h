#pragma once

#include "BotFileDialog.h"
#include "BuildView.h"
#include "Controls.h"
#include "EditorCommands.h"
#include "MainWindow.h"
#include "HelpCommands.h"
#include "Launcher.h"
#include "Frame.h"
#include "ScriptText.h"
#include "SharedStrings.h"
#include "StageDialog.h"
#include "Store.h"
#include "TalkBack.h"
#include "Ui.h"
#include "GameDialog.h"
#include "AboutBox.h"
#include "ReportViewer.h"
#include "PathsDialog.h"
#include "InfoWaitBox.h"

#include <QObject>
#include <QHash>
#include <QPointer>
#include <QSystemTrayIcon>

#include <array>
#include <functional>
#include <memory>

namespace tessark::shell {

// What the tray icon reports of the mouse.
enum class TrayEvent { Move, DoubleClick, RightButtonUp };
class BuildCommands;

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
};

// The program: its windows (created by their first use), its shared strings and the commands
// that tie them together.
class Vantrel : public QObject, public EditorCommands, private BuildView {
    Q_OBJECT
public:
    explicit Vantrel(Services services);
    ~Vantrel() override;

    SharedStrings shared;

    Frame& frame();
    MainWindow& mainWindow() override;
    QMdiSubWindow& mainWindowChild();
    dialogs::StageDialog& stage(Stage stage) override;
    dialogs::GameDialog& gameDialog() override;
    dialogs::PathsDialog& pathsDialog();
    // The bot-file dialog lives between its opening and its closing; nullptr when not loaded.
    dialogs::BotFileDialog* botFileDialog() const override { return m_botFileDialog; }
    dialogs::BotFileDialog& loadBotFileDialog();
    settings::Controls& controls();
    settings::Store& store() { return m_services.store; }
    dialogs::Presenter& presenter() override { return m_services.presenter; }
    platform::Launcher& launcher() override { return m_services.launcher; }

    // The start-up, once.
    void start(bool startedForAutomation);
    // Starts reading the maps folder that the stored settings name, on a thread of its own, so
    // that a large one is read while the program starts.
    static void readMapsFolderAhead(const settings::Store& store);

    // The main window's commands.
    void showMainWindow() override;
    void selectEditorMap(const QString& map) override;
    void setMainAndToolbarEnabled(bool enabled);
    void openStageOptions(Stage stage);
    void openGameDialog();
    void openProgramSettings();
    void openBotFileDialog();
    void toolbarClicked(ToolbarButton button);
    void buildMenuClicked(BuildMenuItem item);

    // The build commands and script writers.
    BuildCommands& builds() { return *m_builds; }
    // A message box of the program ("Vantrel"), owned by `owner` or the frame.
    void message(const QString& text, dialogs::Style style, QWidget* owner = nullptr) override;

    TalkBack& talkBack() override { return m_talkBack; }

    // The editor link's commands.
    bool windowShown() const override;
    ToolPaths storedPaths() const override;
    ToolPaths paths() const override;
    void setPaths(const ToolPaths& paths) override;
    void openOnMap(const QString& map) override;
    void buildMap(const QString& map) override;
    void askForPaths(const QString& map) override;
    void showSettingsDialog() override;
    std::optional<QString> recover() override;

    // Exit sequences.
    void saveSections(bool withVlight);
    void exitFromMenu();     // "E&xit": six savers, then the end
    void unloadMainWindow(); // closing the frame, the toolbar's "Exit": seven savers, then the end

    // The stage-mode keys of the start-up that enable the Options buttons.
    void enableCustomOptionButtons();
    // Points the map list at MapsPath with the file type's pattern (throws Failure).
    void pointMapListAtMapsPath();
    // The six loaders of the start-up, in their order (they throw at a value that does not convert).
    void loadSections();
    // Start-up steps 4 to 9: the six loaders, file type, shared paths, Options buttons, sizes, map list.
    void loadAndPrepare();
    // Start-up step 12: the store discarded, the message saying why and where the old file is
    // kept, the settings dialog.
    void recoverFromStartFailure(const QString& cause);
    // Sets the store aside as Orvane.ini.bak; the message that says so, and why (`cause`).
    QString discardSettings(const QString& cause);

    // The frame's size and state rules, the tray icon and its menu.
    void frameResized();
    void AddTrayIcon();
    void minimizeFrame() override;
    void removeTrayIcon();
    bool trayIconShown() const;
    const QSystemTrayIcon* trayIcon() const { return m_tray; }
    void trayMessage(TrayEvent event);

    // BSP information and the log view.
    dialogs::InfoWaitBox& infoWaitBox();
    dialogs::ReportViewer* reportViewer() const { return m_viewer; }
    void bspInfo();
    void viewLog();

    // Help and about.
    void showHelp(bool faq);
    void showAbout();
    dialogs::AboutBox& aboutBox();

    // The frame's child window that holds a dialog (made when first needed).
    QMdiSubWindow* childWindowOf(QWidget* widget);
    // Shows a child dialog in front of the frame's other child windows.
    void showChild(QWidget* dialog);

    // The maps folder the game dialog names: the mod's when "fs_game" is ticked, else baseq3's.
    QString gameMapsFolder();
    // GameArgs from the game dialog's boxes and field.
    QString gameArgsOfDialog(scripttext::GameArgsVariant variant);

    // The main window's caption; the tray tip follows it.
    QString mainCaption() const;
    void setMainCaption(const QString& caption);

private:
    class FormControls;

    void wireMainWindow();
    void fillSettingsPaths();
    void end();
    void closeChild(QWidget* dialog);
    void centreOnFrame(QWidget* dialog);
    void stageOk(Stage stage);
    void stageCancel(Stage stage);
    void gameDialogOk();
    void gameDialogCancel();
    void pathsOk();
    void botFileDialogClose(bool save);
    void mapClicked();

    HelpCommands& help();

    void waitTimerFired();
    dialogs::ReportViewer& openViewer(const QString& caption);
    void viewerClosed();

    Services m_services;
    QSystemTrayIcon* m_tray = nullptr;
    bool TrayBusy = false;
    dialogs::InfoWaitBox* m_infoWait = nullptr;
    QPointer<dialogs::ReportViewer> m_viewer;
    std::unique_ptr<HelpCommands> m_help;
    TalkBack m_talkBack;
    std::unique_ptr<Frame> m_frame;
    MainWindow* m_mainWindow = nullptr;
    QMdiSubWindow* m_mainWindowChild = nullptr;
    std::array<dialogs::StageDialog*, 4> m_stages{};
    dialogs::GameDialog* m_gameDialog = nullptr;
    dialogs::PathsDialog* m_pathsDialog = nullptr;
    QPointer<dialogs::BotFileDialog> m_botFileDialog;
    std::unique_ptr<FormControls> m_controls;
    std::unique_ptr<BuildCommands> m_builds;
    QHash<QWidget*, bool> m_centred; // child dialogs that centre themselves on first load
};

} // namespace tessark::shell
