/*
 * Builds a fixed-size window of radio buttons, tick boxes, a text field and two buttons, and turns
 * Enter and Escape into button clicks. The constructor lays everything out, sets the starting
 * choices and wires the signals. keyPressEvent clicks the same buttons, so mouse and keys both end
 * in okClicked or cancelClicked. The choices live in the public widgets alone; nothing is stored
 * or checked here.
 */
#include "dialogs/GameDialog.h"

#include "dialogs/Twips.h"
#include "dialogs/Widgets.h"

#include <QKeyEvent>
#include <QLabel>

namespace tessark::dialogs {

GameDialog::GameDialog(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("GameDialog"));
    setWindowTitle(QStringLiteral("Quake3 settings"));
    setFixedSize(tw(3030), tw(2640));

    auto* frame = groupBox("gameTypeGroup", "Gametype", twRect(120, 60, 1335, 1335), this);
    // Positions are relative to the frame: 120, 300 inside a frame at 120, 60 lands at 240, 360 in
    // the window. Sharing this parent also makes the radio buttons exclude one another.
    ffa = optionButton("ffa", "FFA", twRect(120, 300, 1095, 255), frame);
    oneOnOne = optionButton("oneOnOne", "1 on 1", twRect(120, 540, 1095, 255), frame);
    teamDm = optionButton("teamDm", "Team DM", twRect(120, 780, 1095, 255), frame);
    ctf = optionButton("ctf", "CTF", twRect(120, 1020, 1095, 255), frame);
    ffa->setChecked(true);

    botEnable = new TickBox(QStringLiteral("botEnable"), QStringLiteral("bot_enable"), this);
    botEnable->setGeometry(twRect(1560, 120, 1400, 255));
    fsGame = new TickBox(QStringLiteral("fsGame"), QStringLiteral("fs_game"), this);
    fsGame->setGeometry(twRect(1560, 380, 1400, 255));
    gameName = new QLineEdit(this);
    gameName->setObjectName(QStringLiteral("gameName"));
    gameName->setGeometry(twRect(1560, 660, 1335, 285));
    // Matches the unticked fsGame. stateChanged fires only on a change, so the connection below
    // would not disable the field at the start.
    gameName->setEnabled(false);
    devmap = new TickBox(QStringLiteral("devmap"), QStringLiteral("devmap"), this);
    devmap->setGeometry(twRect(1560, 1000, 1400, 255));
    svPure = new TickBox(QStringLiteral("svPure"), QStringLiteral("sv_pure 0"), this);
    svPure->setGeometry(twRect(1560, 1260, 1400, 255));
    // The 1 is the tick box's own value, not the number in its caption.
    svPure->setValue(1);
    devmap->setValue(1);
    botEnable->setValue(1);

    auto* label = new QLabel(QStringLiteral("Optional settings for Q3A command line."), this);
    label->setObjectName(QStringLiteral("optionalSettingsLabel"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(twRect(120, 1470, 2790, 495));

    okButton = new QPushButton(QStringLiteral("&Ok"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(twRect(240, 2100, 1095, 375));
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    cancelButton->setGeometry(twRect(1680, 2100, 1095, 375));

    // The mod folder field is usable only while "fs_game" is ticked, also when loaded by code.
    connect(fsGame, &QCheckBox::stateChanged, this, [this] { gameName->setEnabled(fsGame->value() != 0); });
    connect(okButton, &QPushButton::clicked, this, &GameDialog::okClicked);
    connect(cancelButton, &QPushButton::clicked, this, &GameDialog::cancelClicked);
}

void GameDialog::keyPressEvent(QKeyEvent* event)
{
    // QDialog would press a default button by itself; this is a plain QWidget, so Enter must be
    // handled here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        okButton->click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        cancelButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tessark::dialogs
