#pragma once

#include "FileList.h"
#include "TickBox.h"
#include "Ui.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace tessark::dialogs {

// "BSPC Options": every bspc mode and option, for the ".bsp" files of the map folder.
// "&Build" and "&Close" are the opener's; the mode rules and the choosers live here.
class BotFileDialog : public QWidget {
    Q_OBJECT
public:
    BotFileDialog(Chooser& chooser, QWidget* parent = nullptr);

    FileList* bspList;
    QPushButton* refreshButton; // "&Refresh"
    QRadioButton* bsp2aas; // "-bsp2aas"
    QRadioButton* bsp2map; // "-bsp2map"
    QRadioButton* cluster; // "-cluster"
    QRadioButton* reach; // "-reach"
    TickBox* noverbose;       // "-noverbose"
    TickBox* breadthfirst;       // "-breathfirst"
    TickBox* nobrushmerge;      // "-nobrushmerge"
    TickBox* noliquids;      // "-noliquids"
    TickBox* freetree;      // "-freetree"
    TickBox* nocsg;      // "-nocsg"
    TickBox* optimize;      // "-optimize"
    TickBox* threads;       // "-threads"
    QLineEdit* threadCount;      // thread count
    TickBox* cfg;       // "-cfg"
    QLineEdit* cfgPath;      // configuration file
    QPushButton* chooseCfgButton; // "..." for the configuration file
    TickBox* output;       // "-output"
    QLineEdit* outputPath;      // output folder
    QPushButton* chooseOutputButton; // "..." for the output folder
    QPushButton* buildButton; // "&Build"
    QPushButton* closeButton; // "&Close"

    static constexpr int kOuterWidth = 4905, kOuterHeight = 5191;

signals:
    void buildClicked();
    void closeClicked();
    // The window's own close box: the dialog goes without saving.
    void closedByBox();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void applyMode(QRadioButton* mode);
    void chooseOutputFolder();
    void chooseConfigFile();

    Chooser& m_chooser;
};

} // namespace tessark::dialogs
