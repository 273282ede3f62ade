#pragma once

#include "Ui.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace tessark::dialogs {

// "Tessark Settings": the game folder and the two tool paths. "&OK" is the opener's (it sets the
// shared strings and stores them); this class keeps the fields and the OK-button rule.
class PathsDialog : public QWidget {
    Q_OBJECT
public:
    PathsDialog(Chooser& chooser, QWidget* parent = nullptr);

    QLineEdit* Text1;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QPushButton* cmdSelect;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* Command2; // "&OK"
    QPushButton* cmdEnd;   // "&Cancel" that ends the program
    QPushButton* Command1; // "&Cancel" that closes the dialog

    // Fills the three fields (the openers do this before showing it).
    void setPaths(const QString& gamePath, const QString& q3mapPath, const QString& bspcPath);
    // "&Program Settings" mode: the closing "&Cancel" and an enabled "&OK".
    void useMenuMode();

signals:
    void okClicked();
    void endClicked();
    void cancelClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applyOkRule();
    void chooseGameFolder();
    void chooseQ3map();
    void chooseBspc();

    Chooser& m_chooser;
};

} // namespace tessark::dialogs
