#pragma once

#include <functional>

#include "dialogs/Chooser.h"
#include "dialogs/FileList.h"
#include "dialogs/OptionWidgets.h"
#include "dialogs/TickBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <vector>

namespace tessark::dialogs {

// "BSPC Options": every bspc mode and option, for the ".bsp" files of the map folder.
// "&Build" and "&Close" are the opener's; the mode rules and the choosers live here.
class BotFileDialog : public QWidget {
    Q_OBJECT
public:
    BotFileDialog(Chooser& chooser, QWidget* parent = nullptr);

    FileList* bspList;
    QPushButton* refreshButton; // "&Refresh"
    QRadioButton* bsp2aas;
    QRadioButton* bsp2map;
    QRadioButton* cluster;
    QRadioButton* reach;
    TickBox* noverbose;
    TickBox* breadthfirst;
    TickBox* nobrushmerge;
    TickBox* noliquids;
    TickBox* freetree;
    TickBox* nocsg;
    TickBox* optimize;
    TickBox* threads;
    QLineEdit* threadCount;
    TickBox* cfg;
    QLineEdit* cfgPath; // configuration file
    QPushButton* chooseCfgButton; // "..." for the configuration file
    TickBox* output;
    QLineEdit* outputPath; // output folder
    QPushButton* chooseOutputButton; // "..." for the output folder
    QLineEdit* moreOptions; // "More options"
    QPushButton* allOptionsButton; // "&All Options..."
    QPushButton* buildButton; // "&Build"
    QPushButton* closeButton; // "&Close"

    static constexpr int kOuterWidth = 4905, kOuterHeight = 5191 + kMoreOptionsHeight;

    // By the rows of scripttext::botOptions().
    const std::vector<OptionWidgets>& rows() const { return m_rows; }
    // The mode's rules: a box that the mode does not take is disabled.
    void enableOptions(const std::function<bool(std::size_t row)>& allowed);

signals:
    void buildClicked();
    void allOptionsClicked();
    void closeClicked();
    // The window's own close box: the dialog goes without saving.
    void closedByBox();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TickBox* makeBox(const char* key, QWidget* parent);
    QLineEdit* makeField(const char* key, const char* name, const QString& text = {});
    void chooseOutputFolder();
    void chooseConfigFile();

    Chooser& m_chooser;
    std::vector<OptionWidgets> m_rows;
};

} // namespace tessark::dialogs
