#pragma once

#include "FileList.h"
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

// The main window: map list, file type, stage modes, bot and pause options, and the menus
// that the frame shows in its menu bar. Its controls are the settings while Vantrel runs.
class MainWindow : public QWidget {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    static constexpr int kWidth = 5385, kHeight = 6315;
    static inline const QString kCaption = QStringLiteral("Tessark for GTKRadiant");

    dialogs::FileList* File1;
    QPushButton* Command4; // "&Refresh/Show All"
    QRadioButton *Option1, *Option2, *Option9;   // BSP None / Normal / Custom
    QRadioButton *Option3, *Option4, *Option5;   // VIS
    QRadioButton *Option6, *Option7, *Option8;   // LIGHT
    QRadioButton *Option10, *Option11, *Option12; // VLIGHT
    QPushButton *Command6, *Command8, *Command7, *Command10; // the stages' "Options"
    dialogs::TickBox* Check4; // "Basic .aas"
    QPushButton* Command9;    // "Advanced"
    dialogs::TickBox *Check1, *Check2, *Check3, *Check6; // pause after BSP, Vis, Light, Vlight
    dialogs::TickBox* Check5; // "Run Q3 after Build"
    QComboBox* Combo1;

    QMenu* optionsMenu;
    QMenu* buildMenu; // mnuDummy, also the tray icon's menu
    QMenu* helpMenu;
    QAction *LoadLast, *Connect, *Log, *Min_Build, *Min_tray, *q3asettings, *settings, *exit;
    std::array<QAction*, 6> mnuPopUp; // "&Restore", "&View", "&Build", "Play Map", separator, "Exit"
    QAction *mnuHelp, *mnuFAQ, *mnuAbout;

    // Sets an option button as code does: it becomes the set button and its click reaction runs,
    // also when it was set already.
    void setOption(QRadioButton* button);

signals:
    // The "BSP Info" toolbar button follows the file type.
    void bspInfoEnabled(bool enabled);
    void mapClicked();
    void basicAasClicked();

private:
    void stageClicked(QRadioButton* button);
    void filterSwitch();
    void combo1Clicked();
};

} // namespace tessark::shell
