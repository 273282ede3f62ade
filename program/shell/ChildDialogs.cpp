// The child dialogs' commands: opening them, their OK and Cancel, the bot-file dialog.
#include "shell/Vantrel.h"

#include "dialogs/Twips.h"
#include "settings/KeyTable.h"
#include "settings/SectionLoaders.h"
#include "shell/BuildCommands.h"
#include "shell/CompilerOptionsWindow.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace tessark::shell {

using dialogs::Style;
using dialogs::tw;

settings::Routine Vantrel::routineOf(Stage stage)
{
    static constexpr settings::Routine routines[] = { settings::Routine::Bsp, settings::Routine::Vis,
        settings::Routine::Light, settings::Routine::Vlight };
    return routines[static_cast<std::size_t>(stage)];
}

void Vantrel::openStageOptions(Stage s)
{
    dialogs::StageDialog& d = m_windows.stage(s);
    m_windows.setMainAndToolbarEnabled(false);
    if (s == Stage::Bsp) {
        // The BSP dialog lands on the Options button's own Top and Left.
        const QPushButton* options = m_windows.mainWindow().optionsButton(settings::Stage::Bsp);
        m_windows.childWindowOf(&d)->move(options->x(), options->y());
    }
    m_windows.showChild(&d);
}

void Vantrel::stageOk(Stage s)
{
    if (const Status saved
        = m_exitSave.saveInOneBatch([&] { return settings::save(routineOf(s), store(), m_model); });
        !saved.ok()) {
        message(saved.message(), Style::Plain, &m_windows.stage(s));
        return;
    }
    closeCompilerOptions(s);
    m_windows.closeChild(&m_windows.stage(s));
}

void Vantrel::stageCancel(Stage s)
{
    (void)settings::load(routineOf(s), store(), m_model, settings::OnBadValue::Skip);
    closeCompilerOptions(s);
    m_windows.closeChild(&m_windows.stage(s));
}

void Vantrel::openGameDialog()
{
    dialogs::GameDialog& d = m_windows.gameDialog();
    m_windows.setMainAndToolbarEnabled(false);
    m_windows.showChild(&d);
}

void Vantrel::gameDialogOk()
{
    auto& d = m_windows.gameDialog();
    const Status saved = m_exitSave.saveInOneBatch([&] {
        for (const char* key : { "devmap", "sv_pure", "fs_game", "bot_enable", "gamename" })
            if (Status one = settings::saveKey(settings::keyDef("MAIN", key), store(), m_model); !one.ok())
                return one;
        return Status();
    });
    if (!saved.ok()) {
        message(saved.message(), Style::Plain, &d);
        return;
    }
    m_model.takeGameArgs(scripttext::GameArgsVariant::Ok);
    const QString folder = gameMapsFolder();
    MainWindow& f = m_windows.mainWindow();
    if (f.mapList()->path() != folder) {
        if (!f.mapList()->setPath(folder).ok()) {
            message(QStringLiteral("Invalid game folder or missing maps folder"), Style::Plain, &d);
            return;
        }
        f.mapList()->setPattern(f.fileType()->currentText());
        f.mapList()->refresh();
    }
    m_windows.closeChild(&d);
}

void Vantrel::gameDialogCancel()
{
    std::vector<const settings::KeyDef*> keys;
    for (const char* key : { "devmap", "sv_pure", "fs_game", "gamename" })
        keys.push_back(&settings::keyDef("MAIN", key));
    (void)settings::loadKeys(keys, store(), m_model, settings::OnBadValue::Skip);
    m_windows.closeChild(&m_windows.gameDialog());
}

void Vantrel::openProgramSettings()
{
    dialogs::PathsDialog& d = m_windows.pathsDialog();
    m_windows.setMainAndToolbarEnabled(false);
    QMdiSubWindow* sub = m_windows.childWindowOf(&d);
    // Centred in the area below the menu and the toolbar, so that its buttons stay in sight.
    const QWidget* area = sub->parentWidget();
    sub->move((area->width() - sub->width()) / 2, qMax(0, (area->height() - sub->height()) / 2));
    m_windows.showChild(&d);
    d.useMenuMode();
    const settings::Paths& paths = m_model.paths();
    d.setPaths(paths.game, paths.mapCompiler, paths.botCompiler);
    d.setGamePaths(paths.gameProgram, paths.gameData);
}

void Vantrel::pathsOk()
{
    dialogs::PathsDialog& d = m_windows.pathsDialog();
    setPaths({ .game = d.gameFolder->text(),
        .mapCompiler = d.mapCompiler->text(),
        .botCompiler = d.botCompiler->text(),
        .gameProgram = d.gameProgram->text().trimmed(),
        .gameData = platform::asFolder(d.gameData->text().trimmed()) });
    const settings::Paths& paths = m_model.paths();
    m_mapsPath = gameSubfolder(paths.game, m_model.baseFolder());
    // A packaged game's own folder has no maps folder until the game has run: made now that
    // the user confirmed it, when the game's data holds that base.
    if (!QFileInfo(m_mapsPath).isDir() && !paths.gameData.isEmpty()
        && QFileInfo(paths.gameData + m_model.baseFolder()).isDir())
        QDir().mkpath(m_mapsPath);
    m_builds->compilerPathKnown();
    MainWindow& f = m_windows.mainWindow();
    if (f.mapList()->fileName().isEmpty() && !f.mapList()->setPath(m_mapsPath).ok()) {
        message(QStringLiteral(
                    "Please select a valid Quake3 game folder. Folder must contain a BASEQ3\\MAPS folder"),
            Style::Exclamation, &d);
        return;
    }
    m_windows.childWindowOf(&d)->hide();
    m_windows.setMainAndToolbarEnabled(true);
    m_windows.mainWindowChild().move(0, 0);
    m_windows.showMainWindow();
    const Status saved = m_exitSave.saveInOneBatch([&] {
        using enum settings::Field;
        for (settings::Field field : { Version, GamePath, MapCompiler, BotCompiler, GameProgram, GameData })
            for (const settings::KeyDef* key : settings::rowsOf(field))
                if (Status one = settings::saveKey(*key, store(), m_model); !one.ok())
                    return one;
        return Status();
    });
    if (!saved.ok())
        message(saved.message(), Style::Exclamation);
    // The editor's build that opened the dialog goes on with the paths the user confirmed.
    if (const std::optional<QString> map = m_builds->runHeld()) {
        m_editorMapName = *map;
        fillSettingsPaths();
    }
}

void Vantrel::openBotFileDialog()
{
    dialogs::BotFileDialog& d = loadBotFileDialog();
    d.resize(tw(dialogs::BotFileDialog::kOuterWidth), tw(dialogs::BotFileDialog::kOuterHeight));
    d.show();
    d.raise();
    d.activateWindow();
}

void Vantrel::botFileDialogClose(bool save)
{
    if (save) {
        if (const Status saved = m_exitSave.saveInOneBatch(
                [&] { return settings::save(settings::Routine::Bspc, store(), m_model); });
            !saved.ok()) {
            message(saved.message(), Style::Plain, m_windows.botFileDialog());
            return;
        }
    }
    closeCompilerOptions(std::nullopt);
    m_windows.closeBotFileDialog();
}

void Vantrel::mapClicked()
{
    loadBotFileDialog().bspList->refresh();
    m_windows.frame().setWindowTitle(
        MainWindow::kCaption + QStringLiteral(" - ") + m_windows.mainWindow().mapList()->fileName());
}

namespace {

// Slots 0 to 3 are the stages in enum order and 4 is the bot compiler. The same number indexes
// m_compilerOptions and the caption table, so both need five entries in this order.
std::size_t optionsSlot(std::optional<Stage> stage)
{
    return stage ? static_cast<std::size_t>(*stage) : 4;
}

} // namespace

void Vantrel::openCompilerOptions(std::optional<Stage> s)
{
    QPointer<dialogs::CompilerOptionsDialog>& window = m_compilerOptions[optionsSlot(s)];
    if (window) {
        window->raise();
        window->activateWindow();
        return;
    }
    static const std::pair<scripttext::HelpStage, const char*> stages[]
        = { { scripttext::HelpStage::Bsp, "BSP" }, { scripttext::HelpStage::Vis, "VIS" },
              { scripttext::HelpStage::Light, "LIGHT" }, { scripttext::HelpStage::Light, "VLIGHT" },
              { scripttext::HelpStage::Bot, "BSPC" } };
    const auto& [helpStage, caption] = stages[optionsSlot(s)];
    QWidget* owner = s ? static_cast<QWidget*>(&m_windows.stage(*s)) : m_windows.botFileDialog();
    QLineEdit* field = s ? m_windows.stage(*s).moreOptions() : m_windows.botFileDialog()->moreOptions;
    window = showCompilerOptions(m_builds->probe(),
        s ? m_model.paths().mapCompiler : m_model.paths().botCompiler, helpStage,
        QString::fromLatin1(caption), field, owner);
}

dialogs::CompilerOptionsDialog* Vantrel::compilerOptions(std::optional<Stage> s) const
{
    return m_compilerOptions[optionsSlot(s)];
}

void Vantrel::closeCompilerOptions(std::optional<Stage> s)
{
    // Closing also deletes the window, which empties the slot; an empty slot is left alone.
    if (QPointer<dialogs::CompilerOptionsDialog>& window = m_compilerOptions[optionsSlot(s)])
        window->close();
}

} // namespace tessark::shell
