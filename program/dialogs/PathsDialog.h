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

    QLineEdit* gameFolder;
    QLineEdit* mapCompiler;
    QLineEdit* botCompiler;
    QPushButton* chooseGameFolderButton;
    QPushButton* chooseMapCompilerButton;
    QPushButton* chooseBotCompilerButton;
    QPushButton* okButton; // "&OK"
    QPushButton* endButton; // "&Cancel" that ends the program
    QPushButton* cancelButton; // "&Cancel" that closes the dialog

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
