// Window creation and placement: the frame, the main window and the child dialogs, each made by
// its first use, and where they show.
#include "Vantrel.h"

#include "ModelBinding.h"

#include "BuildCommands.h"
#include "Failure.h"
#include "Look.h"
#include "SectionLoaders.h"
#include "StartupTrace.h"
#include "Twips.h"

#include <QMenuBar>

namespace tessark::shell {

using dialogs::Style;
using dialogs::tw;

Frame& Vantrel::frame()
{
    if (!m_frame) {
        m_frame = std::make_unique<Frame>();
        startup::mark("frame made");
        connect(m_frame.get(), &Frame::toolbarClicked, this, &Vantrel::toolbarClicked);
        connect(m_frame.get(), &Frame::closing, this, &Vantrel::unloadMainWindow);
        // Queued: the frame cannot be hidden from inside its own state change.
        connect(m_frame.get(), &Frame::resized, this, &Vantrel::frameResized, Qt::QueuedConnection);
        m_frame->setWindowIcon(programIcon());
    }
    return *m_frame;
}

MainWindow& Vantrel::mainWindow()
{
    if (!m_mainWindow) {
        m_mainWindow = new MainWindow;
        startup::mark("main window built");
        m_mainWindow->setWindowIcon(programIcon());
        bind(*m_mainWindow, m_model);
        m_mainWindowChild = frame().addChild(m_mainWindow, false);
        m_mainWindowChild->setGeometry(0, 0, tw(MainWindow::kWidth), tw(MainWindow::kHeight));
        for (QMenu* menu : { m_mainWindow->menu(shell::MainMenu::Options),
                 m_mainWindow->menu(shell::MainMenu::Build), m_mainWindow->menu(shell::MainMenu::Help) })
            frame().menuBar()->addMenu(menu);
        wireMainWindow();
        startup::mark("main window placed and wired");
    }
    return *m_mainWindow;
}

QMdiSubWindow& Vantrel::mainWindowChild()
{
    mainWindow();
    return *m_mainWindowChild;
}

dialogs::StageDialog& Vantrel::stage(Stage s)
{
    auto& slot = m_stages[static_cast<std::size_t>(s)];
    if (!slot) {
        static const dialogs::StageLayout* layouts[] = { &dialogs::bspLayout(), &dialogs::visLayout(),
            &dialogs::lightLayout(), &dialogs::vlightLayout() };
        slot = new dialogs::StageDialog(*layouts[static_cast<std::size_t>(s)]);
        m_centred[slot] = slot->layout().centreOnFirstLoad;
        connect(slot, &dialogs::StageDialog::okClicked, this, [this, s] { stageOk(s); });
        connect(slot, &dialogs::StageDialog::cancelClicked, this, [this, s] { stageCancel(s); });
        connect(slot, &dialogs::StageDialog::allOptionsClicked, this, [this, s] { openCompilerOptions(s); });
        bind(*slot, s, m_model);
    }
    return *slot;
}

dialogs::GameDialog& Vantrel::gameDialog()
{
    if (!m_gameDialog) {
        m_gameDialog = new dialogs::GameDialog;
        m_centred[m_gameDialog] = true;
        connect(m_gameDialog, &dialogs::GameDialog::okClicked, this, &Vantrel::gameDialogOk);
        connect(m_gameDialog, &dialogs::GameDialog::cancelClicked, this, &Vantrel::gameDialogCancel);
        bind(*m_gameDialog, m_model);
    }
    return *m_gameDialog;
}

dialogs::PathsDialog& Vantrel::pathsDialog()
{
    if (!m_pathsDialog) {
        m_pathsDialog = new dialogs::PathsDialog(m_services.chooser);
        const settings::Paths& paths = m_model.paths();
        m_pathsDialog->setPaths(paths.game, paths.mapCompiler, paths.botCompiler);
        m_pathsDialog->setGamePaths(paths.gameProgram, paths.gameData);
        connect(m_pathsDialog, &dialogs::PathsDialog::okClicked, this, &Vantrel::pathsOk);
        connect(m_pathsDialog, &dialogs::PathsDialog::endClicked, this, &Vantrel::end);
        connect(m_pathsDialog, &dialogs::PathsDialog::cancelClicked, this, [this] {
            closeChild(m_pathsDialog);
            m_builds->dropHeld();
        });
    }
    return *m_pathsDialog;
}

dialogs::BotFileDialog& Vantrel::loadBotFileDialog()
{
    if (!m_botFileDialog) {
        m_botFileDialog = new dialogs::BotFileDialog(m_services.chooser);
        m_botFileDialog->setWindowFlag(Qt::WindowStaysOnTopHint);
        m_botFileDialog->setWindowIcon(mainWindow().windowIcon());
        connect(m_botFileDialog, &dialogs::BotFileDialog::buildClicked, this,
            [this] { m_builds->botFileBuild(); });
        connect(m_botFileDialog, &dialogs::BotFileDialog::allOptionsClicked, this,
            [this] { openCompilerOptions(std::nullopt); });
        connect(m_botFileDialog, &dialogs::BotFileDialog::closeClicked, this,
            [this] { botFileDialogClose(true); });
        connect(m_botFileDialog, &dialogs::BotFileDialog::closedByBox, this,
            [this] { botFileDialogClose(false); });
        bind(*m_botFileDialog, m_model);
        loadBotFileSettings();
        const QString folder = mainWindow().mapList()->path();
        if (!folder.isEmpty()) {
            try {
                m_botFileDialog->bspList->setPath(folder);
            } catch (const Failure&) {
                // The map folder went away: the list stays empty.
            }
        }
    }
    return *m_botFileDialog;
}

void Vantrel::loadBotFileSettings()
{
    // As a new dialog starts, then the stored: modes first (the table's order), so that their
    // rules run before the boxes load.
    m_model.resetOptions(settings::OptionSet::Bot);
    m_model.chooseBotMode(scripttext::BotMode::Bsp2aas);
    (void)settings::load(settings::Routine::Bspc, store(), m_model, settings::OnBadValue::Skip);
}

QString Vantrel::mainCaption() const
{
    return m_mainWindow ? m_mainWindow->windowTitle() : MainWindow::kCaption;
}

void Vantrel::setMainCaption(const QString& caption)
{
    mainWindow().setWindowTitle(caption);
}

void Vantrel::message(const QString& text, Style style, QWidget* owner)
{
    m_services.presenter.message(owner ? owner : static_cast<QWidget*>(&frame()), text, style);
}

QMdiSubWindow* Vantrel::childWindowOf(QWidget* widget)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(widget->parentWidget()))
        return sub;
    // A dialog gets its place in the frame when first shown: making the frame's child windows
    // for dialogs that the start-up only loads would slow every start.
    QMdiSubWindow* sub = frame().addChild(widget, true);
    if (m_centred.value(widget))
        centreOnFrame(widget);
    return sub;
}

void Vantrel::showMainWindow()
{
    QMdiSubWindow& sub = mainWindowChild();
    frame().show();
    sub.show();
    sub.raise();
    frame().area()->setActiveSubWindow(&sub);
}

void Vantrel::setMainAndToolbarEnabled(bool enabled)
{
    mainWindow().setEnabled(enabled);
    frame().toolbar()->setEnabled(enabled);
    // The main window's menus go with it.
    for (QMenu* menu : { m_mainWindow->menu(shell::MainMenu::Options),
             m_mainWindow->menu(shell::MainMenu::Build), m_mainWindow->menu(shell::MainMenu::Help) })
        menu->menuAction()->setEnabled(enabled);
}

void Vantrel::showChild(QWidget* dialog)
{
    frame().show();
    QMdiSubWindow* sub = childWindowOf(dialog);
    sub->show();
    sub->raise();
    frame().area()->setActiveSubWindow(sub);
    dialog->setFocus();
}

void Vantrel::closeChild(QWidget* dialog)
{
    childWindowOf(dialog)->hide();
    setMainAndToolbarEnabled(true);
    showMainWindow();
}

void Vantrel::centreOnFrame(QWidget* dialog)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(dialog->parentWidget());
    const QSize frameSize = frame().size();
    sub->move(frameSize.width() / 2 - sub->width() / 2, qMax(0, frameSize.height() / 2 - sub->height() / 2));
}

} // namespace tessark::shell
