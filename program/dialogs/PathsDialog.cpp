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

    textLabel("gameFolderLabel", QStringLiteral("Location of Quake3 game folder:"),
        twRect(120, 120, 2655, 255), this);
    gameFolder = disabledField("gameFolder", twRect(120, 360, 3015, 285), this);
    chooseGameFolderButton = pushButton("chooseGameFolderButton", "...", twRect(3240, 360, 375, 255), this);
    textLabel("mapCompilerLabel", QStringLiteral("Location of q3map.exe"), twRect(120, 720, 2775, 255), this);
    mapCompiler = disabledField("mapCompiler", twRect(120, 960, 3015, 285), this);
    chooseMapCompilerButton = pushButton("chooseMapCompilerButton", "...", twRect(3240, 960, 375, 255), this);
    textLabel("botCompilerLabel", QStringLiteral("Location of Bspc.exe"), twRect(120, 1320, 2535, 255), this);
    botCompiler = disabledField("botCompiler", twRect(120, 1560, 3015, 285), this);
    chooseBotCompilerButton
        = pushButton("chooseBotCompilerButton", "...", twRect(3240, 1560, 375, 255), this);
    okButton = pushButton("okButton", "&OK", twRect(600, 2040, 975, 375), this);
    okButton->setDefault(true);
    okButton->setEnabled(false);
    endButton = pushButton("endButton", "&Cancel", twRect(2040, 2040, 975, 375), this);
    cancelButton = pushButton("cancelButton", "&Cancel", twRect(2040, 2040, 975, 375), this);
    cancelButton->hide();

    connect(chooseGameFolderButton, &QPushButton::clicked, this, &PathsDialog::chooseGameFolder);
    connect(chooseMapCompilerButton, &QPushButton::clicked, this, &PathsDialog::chooseQ3map);
    connect(chooseBotCompilerButton, &QPushButton::clicked, this, &PathsDialog::chooseBspc);
    connect(okButton, &QPushButton::clicked, this, &PathsDialog::okClicked);
    connect(endButton, &QPushButton::clicked, this, &PathsDialog::endClicked);
    connect(cancelButton, &QPushButton::clicked, this, &PathsDialog::cancelClicked);
}

void PathsDialog::setPaths(const QString& gamePath, const QString& q3mapPath, const QString& bspcPath)
{
    gameFolder->setText(gamePath);
    mapCompiler->setText(q3mapPath);
    botCompiler->setText(bspcPath);
}

void PathsDialog::useMenuMode()
{
    endButton->hide();
    cancelButton->show();
    okButton->setEnabled(true);
}

void PathsDialog::applyOkRule()
{
    okButton->setEnabled(
        !gameFolder->text().isEmpty() && !mapCompiler->text().isEmpty() && !botCompiler->text().isEmpty());
}

void PathsDialog::chooseGameFolder()
{
    const auto folder = m_chooser.chooseFolder(this, QStringLiteral("Please Select your Quake3 folder"));
    if (!folder)
        return;
    gameFolder->setText(*folder + QLatin1Char('/'));
    applyOkRule();
}

void PathsDialog::chooseQ3map()
{
    mapCompiler->setText(
        m_chooser.chooseFile(this, QStringLiteral("Please select your Quake3 compiling utility!"),
            gameFolder->text(), mapCompiler->text(),
            { QStringLiteral("Q3map (q3map.exe)"), QStringLiteral("Other (*.exe)"), kAllFiles }));
    applyOkRule();
}

void PathsDialog::chooseBspc()
{
    botCompiler->setText(
        m_chooser.chooseFile(this, QStringLiteral("Please select your Quake3 BOT compiling utility!"),
            gameFolder->text(), botCompiler->text(), { QStringLiteral("Bspc (bspc.exe)"), kAllFiles }));
    applyOkRule();
}

void PathsDialog::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && okButton->isEnabled()) {
        okButton->click();
        return;
    }
    if (event->key() == Qt::Key_Escape && cancelButton->isVisible()) {
        cancelButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tessark::dialogs
