#pragma once

#include "dialogs/FileList.h"
#include "dialogs/TickBox.h"
#include "settings/Model.h"
#include "shell/ProfileControls.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <array>

namespace tessark::shell {

// The build menu's items in their order; the menu is also the tray icon's.
enum class BuildMenuItem { Restore, View, Build, PlayMap, Separator, Exit };
// The menus that the frame shows in its menu bar, in their order.
enum class MainMenu { Options, Build, Help };
// The entries of the "&Options" and "&Help" menus, and the "&Build" menu's "S&top Build".
enum class MenuAction {
    LoadLastMap,
    Connect,
    LogOutput,
    StopOnError,
    MinimizeOnBuild,
    MinimizeToTray,
    GameSettings,
    ProgramSettings,
    Exit,
    HelpContents,
    Faq,
    About,
    StopBuild, // before the separator; hidden until the first build reports
};

// The main window: map list, file type, stage modes, bot and pause options, and the menus
// that the frame shows in its menu bar. Its controls show the settings model and edit it.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    using Stage = settings::Stage;
    using StageMode = settings::StageMode;

    explicit MainWindow(QWidget* parent = nullptr);

    static constexpr int kWidth = 5385, kHeight = 6315;
    static inline const QString kCaption = QStringLiteral("Tessark for GTKRadiant");

    dialogs::FileList* mapList() const { return m_mapList; }
    QPushButton* refreshButton() const { return m_refreshButton; } // "&Refresh/Show All"
    // A stage's None / Normal / Custom button.
    QRadioButton* modeButton(Stage stage, StageMode mode) const;
    QPushButton* optionsButton(Stage stage) const { return m_options[index(stage)]; } // "Options"
    dialogs::TickBox* pauseBox(Stage stage) const { return m_pauses[index(stage)]; } // "Pause after ..."
    dialogs::TickBox* basicAas() const { return m_basicAas; } // "Basic .aas"
    QPushButton* botOptions() const { return m_botOptions; } // "Advanced"
    dialogs::TickBox* runGameAfterBuild() const { return m_runGameAfterBuild; } // "Run Q3 after Build"
    QComboBox* fileType() const { return m_fileType; }
    QMenu* menu(MainMenu menu) const { return m_menus[std::size_t(menu)]; }
    QAction* action(MenuAction action) const { return m_actions[std::size_t(action)]; }
    QAction* buildMenuItem(BuildMenuItem item) const { return m_buildMenuItems[std::size_t(item)]; }
    // The "Profile" choice under the stages, and its menu in the build menu.
    ProfileControls* profiles() const { return m_profiles; }

    // Sets an option button as code does: it becomes the set button and its click reaction runs,
    // also when it was set already.
    void setOption(QRadioButton* button);
    // A stage's mode was chosen: its Options button and its pause box follow.
    void modeChosen(settings::Stage stage, settings::StageMode mode);

signals:
    // The "BSP Info" toolbar button follows the file type.
    void bspInfoEnabled(bool enabled);
    void mapClicked();
    void basicAasClicked();

private:
    static std::size_t index(Stage stage) { return static_cast<std::size_t>(stage); }
    void filterSwitch();
    void fileTypeChosen();

    dialogs::FileList* m_mapList;
    QPushButton* m_refreshButton;
    std::array<std::array<QRadioButton*, 3>, settings::kStageCount> m_modes; // None, Normal, Custom
    std::array<QPushButton*, settings::kStageCount> m_options;
    std::array<dialogs::TickBox*, settings::kStageCount> m_pauses;
    dialogs::TickBox* m_basicAas;
    QPushButton* m_botOptions;
    dialogs::TickBox* m_runGameAfterBuild;
    QComboBox* m_fileType;
    ProfileControls* m_profiles;
    std::array<QMenu*, 3> m_menus;
    std::array<QAction*, 13> m_actions;
    std::array<QAction*, 6> m_buildMenuItems; // "&Restore", "&View", "&Build", "Play Map", separator, "Exit"
};

} // namespace tessark::shell
