#pragma once

#include "dialogs/TickBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace tessark::dialogs {

// "Quake3 settings": the game type and the optional game command line settings.
class GameDialog : public QWidget {
    Q_OBJECT
public:
    explicit GameDialog(QWidget* parent = nullptr);

    QRadioButton* ffa; // "FFA"
    QRadioButton* oneOnOne; // "1 on 1"
    QRadioButton* teamDm; // "Team DM"
    QRadioButton* ctf; // "CTF"
    TickBox* svPure; // "sv_pure 0"
    TickBox* devmap; // "devmap"
    TickBox* fsGame; // "fs_game"
    TickBox* botEnable; // "bot_enable"
    QLineEdit* gameName; // the mod folder
    QPushButton* okButton; // "&Ok"
    QPushButton* cancelButton; // "&Cancel"

    static constexpr int kOuterWidth = 3120, kOuterHeight = 3030;

signals:
    void okClicked();
    void cancelClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tessark::dialogs
