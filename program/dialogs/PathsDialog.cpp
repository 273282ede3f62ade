#include "PathsDialog.h"

#include "Twips.h"
#include "Widgets.h"

#include <QDir>
#include <QKeyEvent>

namespace tessark::dialogs {

namespace {

QLineEdit* disabledField(const char* name, QRect geometry, QWidget* parent)
{
    QLineEdit* field = textField(name, geometry, parent);
    field->setEnabled(false); // only the choosers fill it
    return field;
}

// Linux programs carry no ".exe": every chooser also offers all files.
const QString kAllFiles = QStringLiteral("All files (*)");

} // namespace

PathsDialog::PathsDialog(Chooser& chooser, QWidget* parent)
    : QWidget(parent)
    , m_chooser(chooser)
{
    setObjectName(QStringLiteral("PathsDialog"));
    setWindowTitle(QStringLiteral("Tessark Settings"));
    setFixedSize(tw(3735), tw(2535));

    textLabel("Label1", QStringLiteral("Location of Quake3 game folder:"), twRect(120, 120, 2655, 255), this);
    Text1 = disabledField("Text1", twRect(120, 360, 3015, 285), this);
    cmdSelect = pushButton("cmdSelect", "...", twRect(3240, 360, 375, 255), this);
    textLabel("Label2", QStringLiteral("Location of q3map.exe"), twRect(120, 720, 2775, 255), this);
    Text2 = disabledField("Text2", twRect(120, 960, 3015, 285), this);
    Command3 = pushButton("Command3", "...", twRect(3240, 960, 375, 255), this);
    textLabel("Label3", QStringLiteral("Location of Bspc.exe"), twRect(120, 1320, 2535, 255), this);
    Text3 = disabledField("Text3", twRect(120, 1560, 3015, 285), this);
    Command4 = pushButton("Command4", "...", twRect(3240, 1560, 375, 255), this);
    Command2 = pushButton("Command2", "&OK", twRect(600, 2040, 975, 375), this);
    Command2->setDefault(true);
    Command2->setEnabled(false);
    cmdEnd = pushButton("cmdEnd", "&Cancel", twRect(2040, 2040, 975, 375), this);
    Command1 = pushButton("Command1", "&Cancel", twRect(2040, 2040, 975, 375), this);
    Command1->hide();

    connect(cmdSelect, &QPushButton::clicked, this, &PathsDialog::chooseGameFolder);
    connect(Command3, &QPushButton::clicked, this, &PathsDialog::chooseQ3map);
    connect(Command4, &QPushButton::clicked, this, &PathsDialog::chooseBspc);
    connect(Command2, &QPushButton::clicked, this, &PathsDialog::okClicked);
    connect(cmdEnd, &QPushButton::clicked, this, &PathsDialog::endClicked);
    connect(Command1, &QPushButton::clicked, this, &PathsDialog::cancelClicked);
}

void PathsDialog::setPaths(const QString& gamePath, const QString& q3mapPath, const QString& bspcPath)
{
    Text1->setText(gamePath);
    Text2->setText(q3mapPath);
    Text3->setText(bspcPath);
}

void PathsDialog::useMenuMode()
{
    cmdEnd->hide();
    Command1->show();
    Command2->setEnabled(true);
}

void PathsDialog::applyOkRule()
{
    Command2->setEnabled(!Text1->text().isEmpty() && !Text2->text().isEmpty() && !Text3->text().isEmpty());
}

void PathsDialog::chooseGameFolder()
{
    const auto folder = m_chooser.chooseFolder(this, QStringLiteral("Please Select your Quake3 folder"));
    if (!folder)
        return;
    Text1->setText(*folder + QLatin1Char('/'));
    applyOkRule();
}

void PathsDialog::chooseQ3map()
{
    Text2->setText(m_chooser.chooseFile(this, QStringLiteral("Please select your Quake3 compiling utility!"),
                                        Text1->text(), Text2->text(),
                                        {QStringLiteral("Q3map (q3map.exe)"), QStringLiteral("Other (*.exe)"), kAllFiles}));
    applyOkRule();
}

void PathsDialog::chooseBspc()
{
    Text3->setText(m_chooser.chooseFile(this, QStringLiteral("Please select your Quake3 BOT compiling utility!"),
                                        Text1->text(), Text3->text(), {QStringLiteral("Bspc (bspc.exe)"), kAllFiles}));
    applyOkRule();
}

void PathsDialog::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && Command2->isEnabled()) {
        Command2->click();
        return;
    }
    if (event->key() == Qt::Key_Escape && Command1->isVisible()) {
        Command1->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tessark::dialogs
