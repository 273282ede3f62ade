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

    FileList* File1;
    QPushButton* Command3; // "&Refresh"
    QRadioButton* Option1; // "-bsp2aas"
    QRadioButton* Option2; // "-bsp2map"
    QRadioButton* Option3; // "-cluster"
    QRadioButton* Option4; // "-reach"
    TickBox* Check8;       // "-noverbose"
    TickBox* Check9;       // "-breathfirst"
    TickBox* Check10;      // "-nobrushmerge"
    TickBox* Check11;      // "-noliquids"
    TickBox* Check12;      // "-freetree"
    TickBox* Check13;      // "-nocsg"
    TickBox* Check14;      // "-optimize"
    TickBox* Check6;       // "-threads"
    QLineEdit* Text1;      // thread count
    TickBox* Check1;       // "-cfg"
    QLineEdit* Text4;      // configuration file
    QPushButton* Command4; // "..." for the configuration file
    TickBox* Check5;       // "-output"
    QLineEdit* Text2;      // output folder
    QPushButton* Command5; // "..." for the output folder
    QPushButton* Command1; // "&Build"
    QPushButton* Command2; // "&Close"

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
