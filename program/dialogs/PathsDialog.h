#pragma once

#include "dialogs/Chooser.h"
#include "games/InstalledGames.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <utility>
#include <vector>

namespace tessark::dialogs {

// "Tessark Settings": the game folder, the two tool paths, and the game program and its data,
// which may stay empty. "&OK" is the opener's (it sets the shared strings and stores them); this
// class keeps the fields, the OK-button rule and what was found installed.
class PathsDialog : public QWidget {
    Q_OBJECT
public:
    PathsDialog(Chooser& chooser, QWidget* parent = nullptr);

    QLineEdit* gameFolder;
    QLineEdit* mapCompiler;
    QLineEdit* botCompiler;
    QLineEdit* gameProgram; // "Location of the game"; empty: the game folder's quake3.exe
    QLineEdit* gameData; // "Game data": the installed game's read-only data; may stay empty
    QPushButton* chooseGameFolderButton;
    QPushButton* chooseGameProgramButton;
    QPushButton* chooseGameDataButton;
    QPushButton* chooseMapCompilerButton;
    QPushButton* chooseBotCompilerButton;
    QPushButton* okButton; // "&OK"
    QPushButton* endButton; // "&Cancel" that ends the program
    QPushButton* cancelButton; // "&Cancel" that closes the dialog

    // Fills the three fields (the openers do this before showing it).
    void setPaths(const QString& gamePath, const QString& q3mapPath, const QString& bspcPath);
    void setGamePaths(const QString& program, const QString& data);
    // Fills the fields still empty with what was found, each noting where; a stored choice stays.
    void propose(const platform::Proposal& found);
    // The note under a field: where its proposed value was found.
    QLabel* noteOf(const QLineEdit* field) const;
    QLabel* foundLine; // says what was found, above the buttons
    // "&Program Settings" mode: the closing "&Cancel" and an enabled "&OK".
    void useMenuMode();
    // "&OK" only with the game folder and both compilers filled in.
    void applyOkRule();

signals:
    void okClicked();
    void endClicked();
    void cancelClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void chooseGameFolder();
    void chooseQ3map();
    void chooseBspc();
    void chooseGameProgram();
    void chooseGameData();
    QLineEdit* row(int index, const char* name, const QString& caption, QPushButton*& chooser);

    Chooser& m_chooser;
    std::vector<std::pair<const QLineEdit*, QLabel*>> m_notes;
};

} // namespace tessark::dialogs
