/*
 * Lays out five path fields, each with a caption, a chooser button and a small note, and decides
 * when OK can be pressed. Paths come in from the opener, from a proposal that touches only empty
 * fields, or from the choosers. The field texts are the only copy of the paths; OK, end and cancel
 * merely emit signals. The OK rule is not tied to text changes, so code that fills the fields has
 * to call applyOkRule, or propose, which ends with it.
 */
#include "dialogs/PathsDialog.h"

#include "dialogs/Twips.h"
#include "dialogs/Widgets.h"

#include <QDir>
#include <QFileInfo>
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

constexpr int kRowHeight = 705; // twips: a caption, its field and the note of where it was found
// 120 + 5 * 705 + 420 = 4065: the top margin, the five rows and the room for foundLine. A further
// row needs the 5 raised, and the window height follows from this value.
constexpr int kButtonsTop = 120 + 5 * kRowHeight + 420;

// The folder a field's path lies in, for a chooser to open there.
QString folderOf(const QString& path)
{
    // Works on the text alone: "/games/q3/q3map2" gives "/games/q3". An empty field gives an empty
    // start folder.
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

} // namespace

PathsDialog::PathsDialog(Chooser& chooser, QWidget* parent)
    : QWidget(parent)
    , m_chooser(chooser)
{
    setObjectName(QStringLiteral("PathsDialog"));
    setWindowTitle(QStringLiteral("Tessark Settings"));
    setFixedSize(tw(3735), tw(kButtonsTop + 495));

    // row() also sets the chooser button passed as its last argument, so these calls must come
    // before the connections below, which use those pointers.
    gameFolder
        = row(0, "gameFolder", QStringLiteral("Location of Quake3 game folder:"), chooseGameFolderButton);
    mapCompiler = row(1, "mapCompiler", QStringLiteral("Location of q3map.exe"), chooseMapCompilerButton);
    botCompiler = row(2, "botCompiler", QStringLiteral("Location of Bspc.exe"), chooseBotCompilerButton);
    gameProgram = row(3, "gameProgram", QStringLiteral("Location of the game"), chooseGameProgramButton);
    gameData = row(4, "gameData", QStringLiteral("Game data"), chooseGameDataButton);
    // Both may stay empty, so they can be cleared by hand.
    for (QLineEdit* field : { gameProgram, gameData })
        field->setEnabled(true);
    gameProgram->setToolTip(
        QStringLiteral("The program that runs the game; empty: quake3.exe in the game folder."));
    gameData->setToolTip(QStringLiteral(
        "The installed game's own data (read-only), which the map compiler also searches; may stay empty."));
    foundLine = textLabel("foundLine", QString(), twRect(120, kButtonsTop - 435, 3495, 405), this);
    foundLine->setWordWrap(true);

    okButton = pushButton("okButton", "&OK", twRect(600, kButtonsTop, 975, 375), this);
    okButton->setDefault(true);
    // Stays off until applyOkRule finds the required fields filled or useMenuMode switches it on.
    okButton->setEnabled(false);
    endButton = pushButton("endButton", "&Cancel", twRect(2040, kButtonsTop, 975, 375), this);
    // Lies exactly over endButton, so only one of the two may be visible at a time; useMenuMode
    // swaps them.
    cancelButton = pushButton("cancelButton", "&Cancel", twRect(2040, kButtonsTop, 975, 375), this);
    cancelButton->hide();

    connect(chooseGameFolderButton, &QPushButton::clicked, this, &PathsDialog::chooseGameFolder);
    connect(chooseMapCompilerButton, &QPushButton::clicked, this, &PathsDialog::chooseQ3map);
    connect(chooseBotCompilerButton, &QPushButton::clicked, this, &PathsDialog::chooseBspc);
    connect(chooseGameProgramButton, &QPushButton::clicked, this, &PathsDialog::chooseGameProgram);
    connect(chooseGameDataButton, &QPushButton::clicked, this, &PathsDialog::chooseGameData);
    connect(okButton, &QPushButton::clicked, this, &PathsDialog::okClicked);
    connect(endButton, &QPushButton::clicked, this, &PathsDialog::endClicked);
    connect(cancelButton, &QPushButton::clicked, this, &PathsDialog::cancelClicked);
}

// Builds one row and derives the object names from `name`: "gameFolder" gives "gameFolderLabel",
// "chooseGameFolderButton" and "gameFolderNote". Row 1 starts at 120 + 705 = 825, with its field
// at 1050 and its note at 1320. The field comes back disabled, and `chooser` receives the new
// button.
QLineEdit* PathsDialog::row(int index, const char* name, const QString& caption, QPushButton*& chooser)
{
    const int top = 120 + index * kRowHeight;
    const QByteArray field(name);
    const QByteArray button = "choose" + field.left(1).toUpper() + field.mid(1) + "Button";
    textLabel((field + "Label").constData(), caption, twRect(120, top, 3015, 255), this);
    QLineEdit* edit = disabledField(name, twRect(120, top + 225, 3015, 285), this);
    chooser = pushButton(button.constData(), "...", twRect(3240, top + 225, 375, 255), this);
    QLabel* note
        = textLabel((field + "Note").constData(), QString(), twRect(240, top + 495, 3375, 210), this);
    // pointSizeF() is -1 for a font set in pixels, so its sign tells which unit to scale. A 12
    // pixel font becomes 10.2, rounded to 10; qMax keeps the size from reaching 0.
    QFont small = note->font();
    // The program's font is set in pixels; a font in points keeps its unit.
    if (small.pointSizeF() > 0)
        small.setPointSizeF(small.pointSizeF() * 0.85);
    else
        small.setPixelSize(qMax(1, qRound(small.pixelSize() * 0.85)));
    note->setFont(small);
    note->setEnabled(false); // greyed: a remark, not a value
    // The field's address is the key by which noteOf finds the note.
    m_notes.emplace_back(edit, note);
    return edit;
}

// Replaces the texts without looking at the OK button or the notes. It has to run before propose,
// which would otherwise take the fields for empty and fill them.
void PathsDialog::setPaths(const QString& gamePath, const QString& q3mapPath, const QString& bspcPath)
{
    gameFolder->setText(gamePath);
    mapCompiler->setText(q3mapPath);
    botCompiler->setText(bspcPath);
}

void PathsDialog::setGamePaths(const QString& program, const QString& data)
{
    gameProgram->setText(program);
    gameData->setText(data);
}

QLabel* PathsDialog::noteOf(const QLineEdit* field) const
{
    // Null comes back for a field that row() did not make. propose uses the result unchecked,
    // which holds because it passes only fields made by row().
    for (const auto& [f, note] : m_notes)
        if (f == field)
            return note;
    return nullptr;
}

void PathsDialog::propose(const platform::Proposal& found)
{
    bool proposed = false;
    // Offers one path. A field that has text keeps it, and an empty path counts as nothing found;
    // neither sets `proposed`.
    const auto offer = [&](QLineEdit* field, const QString& path, const QString& where) {
        if (!field->text().isEmpty() || path.isEmpty())
            return;
        field->setText(path);
        noteOf(field)->setText(QStringLiteral("Found: ") + where);
        noteOf(field)->setToolTip(path);
        proposed = true;
    };
    if (found.game) {
        const platform::InstalledGame& game = *found.game;
        offer(gameFolder, game.gameFolder, QStringLiteral("the player's folder of ") + game.name);
        // Tested after the offer, so the remark appears only when the folder is still empty.
        if (gameFolder->text().isEmpty() && !game.unusableFolder.isEmpty())
            noteOf(gameFolder)
                ->setText(
                    QStringLiteral("Not proposed: %1 is a link that leads nowhere").arg(game.unusableFolder));
        offer(gameProgram, game.engine.path, game.engine.where);
        offer(gameData, game.data.path, game.data.where);
    }
    if (found.mapCompiler)
        offer(mapCompiler, found.mapCompiler->path, found.mapCompiler->where);
    if (found.botCompiler)
        offer(botCompiler, found.botCompiler->path, found.botCompiler->where);
    if (proposed)
        foundLine->setText(found.game
                ? QStringLiteral("Found %1: check the fields and press OK.").arg(found.game->name)
                : QStringLiteral("Found on this computer: check the fields and press OK."));
    // Runs even when nothing was proposed, since setPaths may have filled the fields before. It
    // also overrides the OK button that useMenuMode enabled, so that call belongs after this one.
    applyOkRule();
}

void PathsDialog::useMenuMode()
{
    endButton->hide();
    cancelButton->show();
    // Enabled without looking at the fields; a later applyOkRule, as after a choice, can disable
    // it again.
    okButton->setEnabled(true);
}

void PathsDialog::applyOkRule()
{
    okButton->setEnabled(
        !gameFolder->text().isEmpty() && !mapCompiler->text().isEmpty() && !botCompiler->text().isEmpty());
}

void PathsDialog::chooseGameFolder()
{
    const auto folder = m_chooser.chooseFolder(
        this, QStringLiteral("Please Select your Quake3 folder"), gameFolder->text());
    // No folder was chosen: the field and the OK button stay as they are.
    if (!folder)
        return;
    gameFolder->setText(platform::asFolder(*folder));
    applyOkRule();
}

void PathsDialog::chooseQ3map()
{
    // Whatever chooseFile returns becomes the new text, so an empty result empties the field and
    // the rule below then disables OK.
    mapCompiler->setText(
        m_chooser.chooseFile(this, QStringLiteral("Please select your Quake3 compiling utility!"),
            folderOf(mapCompiler->text()), mapCompiler->text(),
            { QStringLiteral("Q3map (q3map.exe q3map2 q3map2.x86_64)"), QStringLiteral("Other (*.exe)"),
                kAllFiles }));
    applyOkRule();
}

void PathsDialog::chooseBspc()
{
    botCompiler->setText(m_chooser.chooseFile(this,
        QStringLiteral("Please select your Quake3 BOT compiling utility!"), folderOf(botCompiler->text()),
        botCompiler->text(), { QStringLiteral("Bspc (bspc.exe mbspc mbspc.x86_64 bspc)"), kAllFiles }));
    applyOkRule();
}

void PathsDialog::chooseGameProgram()
{
    // With no program set yet, the chooser starts from the game folder. The OK rule is not
    // applied, as this field does not count for it.
    gameProgram->setText(m_chooser.chooseProgram(this, QStringLiteral("Please select the game"),
        gameProgram->text().isEmpty() ? gameFolder->text() : gameProgram->text()));
}

void PathsDialog::chooseGameData()
{
    const auto folder = m_chooser.chooseFolder(
        this, QStringLiteral("Please select the folder of the game's data"), gameData->text());
    if (folder)
        gameData->setText(platform::asFolder(*folder));
}

void PathsDialog::keyPressEvent(QKeyEvent* event)
{
    // With OK disabled, Enter goes on to QWidget and does nothing here.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && okButton->isEnabled()) {
        okButton->click();
        return;
    }
    // Only the closing button answers Escape. While endButton is the one shown, Escape does not
    // press it, so the key cannot end the program.
    if (event->key() == Qt::Key_Escape && cancelButton->isVisible()) {
        cancelButton->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tessark::dialogs
