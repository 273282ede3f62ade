#include "GameDialog.h"

#include "Twips.h"
#include "Widgets.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>

namespace tessark::dialogs {


GameDialog::GameDialog(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("GameDialog"));
    setWindowTitle(QStringLiteral("Quake3 settings"));
    setFixedSize(tw(3030), tw(2640));

    auto* frame = new QGroupBox(QStringLiteral("Gametype"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setGeometry(twRect(120, 60, 1335, 1335));
    Option10 = optionButton("Option10", "FFA", twRect(120, 300, 1095, 255), frame);
    Option11 = optionButton("Option11", "1 on 1", twRect(120, 540, 1095, 255), frame);
    Option12 = optionButton("Option12", "Team DM", twRect(120, 780, 1095, 255), frame);
    Option13 = optionButton("Option13", "CTF", twRect(120, 1020, 1095, 255), frame);
    Option10->setChecked(true);

    Check4 = new TickBox(QStringLiteral("Check4"), QStringLiteral("bot_enable"), this);
    Check4->setGeometry(twRect(1560, 120, 1400, 255));
    Check3 = new TickBox(QStringLiteral("Check3"), QStringLiteral("fs_game"), this);
    Check3->setGeometry(twRect(1560, 380, 1400, 255));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(twRect(1560, 660, 1335, 285));
    Text1->setEnabled(false);
    Check2 = new TickBox(QStringLiteral("Check2"), QStringLiteral("devmap"), this);
    Check2->setGeometry(twRect(1560, 1000, 1400, 255));
    Check1 = new TickBox(QStringLiteral("Check1"), QStringLiteral("sv_pure 0"), this);
    Check1->setGeometry(twRect(1560, 1260, 1400, 255));
    Check1->setValue(1);
    Check2->setValue(1);
    Check4->setValue(1);

    auto* label = new QLabel(QStringLiteral("Optional settings for Q3A command line."), this);
    label->setObjectName(QStringLiteral("Label1"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(twRect(120, 1470, 2790, 495));

    Command1 = new QPushButton(QStringLiteral("&Ok"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twRect(240, 2100, 1095, 375));
    Command1->setDefault(true);
    Command2 = new QPushButton(QStringLiteral("&Cancel"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(twRect(1680, 2100, 1095, 375));

    // The mod folder field is usable only while "fs_game" is ticked, also when loaded by code.
    connect(Check3, &QCheckBox::stateChanged, this, [this] { Text1->setEnabled(Check3->value() != 0); });
    connect(Command1, &QPushButton::clicked, this, &GameDialog::okClicked);
    connect(Command2, &QPushButton::clicked, this, &GameDialog::cancelClicked);
}

void GameDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Command1->click();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        Command2->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tessark::dialogs
