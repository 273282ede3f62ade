#pragma once

#include "TickBox.h"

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

    QRadioButton* Option10; // "FFA"
    QRadioButton* Option11; // "1 on 1"
    QRadioButton* Option12; // "Team DM"
    QRadioButton* Option13; // "CTF"
    TickBox* Check1;        // "sv_pure 0"
    TickBox* Check2;        // "devmap"
    TickBox* Check3;        // "fs_game"
    TickBox* Check4;        // "bot_enable"
    QLineEdit* Text1;       // the mod folder
    QPushButton* Command1;  // "&Ok"
    QPushButton* Command2;  // "&Cancel"

    static constexpr int kOuterWidth = 3120, kOuterHeight = 3030;

signals:
    void okClicked();
    void cancelClicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace tessark::dialogs
