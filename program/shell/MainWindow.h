#pragma once

#include "FileList.h"
#include "Model.h"
#include "TickBox.h"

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

// The main window: map list, file type, stage modes, bot and pause options, and the menus
// that the frame shows in its menu bar. Its controls show the settings model and edit it.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    static constexpr int kWidth = 5385, kHeight = 6315;
    static inline const QString kCaption = QStringLiteral("Tessark for GTKRadiant");

    dialogs::FileList* mapList;
    QPushButton* refreshButton; // "&Refresh/Show All"
    QRadioButton *bspNone, *bspNormal, *bspCustom; // BSP None / Normal / Custom
    QRadioButton *visNone, *visNormal, *visCustom; // VIS
    QRadioButton *lightNone, *lightNormal, *lightCustom; // LIGHT
    QRadioButton *vlightNone, *vlightNormal, *vlightCustom; // VLIGHT
    QPushButton *bspOptions, *visOptions, *lightOptions, *vlightOptions; // the stages' "Options"
    dialogs::TickBox* basicAas; // "Basic .aas"
    QPushButton* botOptions; // "Advanced"
    dialogs::TickBox *pauseAfterBsp, *pauseAfterVis, *pauseAfterLight,
        *pauseAfterVlight; // pause after BSP, Vis, Light, Vlight
    dialogs::TickBox* runGameAfterBuild; // "Run Q3 after Build"
    QComboBox* fileType;

    QMenu* optionsMenu;
    QMenu* buildMenu; // mnuDummy, also the tray icon's menu
    QMenu* helpMenu;
    QAction *loadLastMap, *connectCompiler, *logOutput, *stopOnError, *minimizeOnBuild, *minimizeToTray,
        *gameSettings, *programSettings, *exitProgram;
    QAction* buildMenuItem(BuildMenuItem item) const { return m_buildMenuItems[std::size_t(item)]; }
    QAction *helpContents, *faq, *about;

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
    std::array<QAction*, 6> m_buildMenuItems; // "&Restore", "&View", "&Build", "Play Map", separator, "Exit"

    void filterSwitch();
    void fileTypeChosen();
};

} // namespace tessark::shell
