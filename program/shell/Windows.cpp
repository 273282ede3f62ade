/*
 * Makes the program's windows on demand and decides where they show. An accessor that finds its
 * slot empty creates the window, announces it through made() and returns that same object on later
 * calls. Listeners must therefore be connected to made() before the first accessor runs. Stage,
 * game and paths dialogs stay without a place until childWindowOf() puts them in the frame, while
 * the bot-file dialog, wait box and report viewer are windows of their own. Showing and closing a
 * child dialog both go through that placement.
 */
#include "shell/Windows.h"

#include "dialogs/Twips.h"
#include "shell/ModelBinding.h"
#include "shell/ProgramIcons.h"
#include "shell/StartupTrace.h"

#include <QMenuBar>

namespace tessark::shell {

using dialogs::Style;
using dialogs::tw;

Windows::Windows(settings::Model& model, dialogs::Presenter& presenter, dialogs::Chooser& chooser)
    : m_model(model)
    , m_presenter(presenter)
    , m_chooser(chooser)
{
}

// Placed dialogs have a Qt parent and are destroyed with the frame, when m_frame goes after this
// body.
Windows::~Windows()
{
    // Dialogs that were loaded but never shown have no place in the frame yet.
    for (QWidget* w : std::initializer_list<QWidget*> {
             m_stages[0], m_stages[1], m_stages[2], m_stages[3], m_gameDialog, m_pathsDialog })
        if (w && !w->parentWidget())
            delete w;
    // This and m_viewer are QPointers: if Qt has already deleted the object they read null, and
    // the delete does nothing.
    delete m_botFileDialog;
    delete m_viewer;
    delete m_infoWait;
}

Frame& Windows::frame()
{
    if (!m_frame) {
        m_frame = std::make_unique<Frame>();
        startup::mark("frame made");
        // m_frame is set before the signal, so a slot that calls frame() gets this frame instead
        // of making another.
        emit made(*m_frame);
        m_frame->setWindowIcon(programIcon());
    }
    return *m_frame;
}

MainWindow& Windows::mainWindow()
{
    if (!m_mainWindow) {
        // Made in its child window: moved there once made, each of its controls would follow.
        m_mainWindow = new MainWindow(frame().childWindow(false));
        startup::mark("main window built");
        m_mainWindow->setWindowIcon(programIcon());
        // Here binding comes before made(); the stage, game and bot-file dialogs are announced
        // first and bound afterwards.
        bind(*m_mainWindow, m_model);
        m_mainWindowChild = frame().addChild(m_mainWindow, false);
        m_mainWindowChild->setGeometry(0, 0, tw(MainWindow::kWidth), tw(MainWindow::kHeight));
        for (MainMenu menu : { MainMenu::Options, MainMenu::Build, MainMenu::Help })
            frame().menuBar()->addMenu(m_mainWindow->menu(menu));
        // Announced only when the child window and menus are in place, so a slot can already use
        // mainWindowChild().
        emit made(*m_mainWindow);
        startup::mark("main window placed and wired");
    }
    return *m_mainWindow;
}

QMdiSubWindow& Windows::mainWindowChild()
{
    // Called for its side effect: it fills m_mainWindowChild.
    mainWindow();
    return *m_mainWindowChild;
}

dialogs::StageDialog& Windows::stage(settings::Stage s)
{
    auto& slot = m_stages[static_cast<std::size_t>(s)];
    if (!slot) {
        // Indexed by the stage's value, so the order must match the enum. Vantrel::wire searches a
        // table in the same order to get the stage back.
        static const dialogs::StageLayout* layouts[] = { &dialogs::bspLayout(), &dialogs::visLayout(),
            &dialogs::lightLayout(), &dialogs::vlightLayout() };
        slot = new dialogs::StageDialog(*layouts[static_cast<std::size_t>(s)]);
        m_centred[slot] = slot->layout().centreOnFirstLoad;
        emit made(*slot);
        bind(*slot, s, m_model);
    }
    return *slot;
}

dialogs::GameDialog& Windows::gameDialog()
{
    if (!m_gameDialog) {
        m_gameDialog = new dialogs::GameDialog;
        m_centred[m_gameDialog] = true;
        emit made(*m_gameDialog);
        bind(*m_gameDialog, m_model);
    }
    return *m_gameDialog;
}

dialogs::PathsDialog& Windows::pathsDialog()
{
    if (!m_pathsDialog) {
        m_pathsDialog = new dialogs::PathsDialog(m_chooser);
        const settings::Paths& paths = m_model.paths();
        // The paths are copied from the model once, when the dialog is made; there is no bind()
        // here to keep them in step.
        m_pathsDialog->setPaths(paths.game, paths.mapCompiler, paths.botCompiler);
        m_pathsDialog->setGamePaths(paths.gameProgram, paths.gameData);
        emit made(*m_pathsDialog);
    }
    return *m_pathsDialog;
}

dialogs::BotFileDialog& Windows::loadBotFileDialog()
{
    if (!m_botFileDialog) {
        m_botFileDialog = new dialogs::BotFileDialog(m_chooser);
        m_botFileDialog->setWindowFlag(Qt::WindowStaysOnTopHint);
        m_botFileDialog->setWindowIcon(mainWindow().windowIcon());
        emit made(*m_botFileDialog);
        bind(*m_botFileDialog, m_model);
    }
    return *m_botFileDialog;
}

void Windows::closeBotFileDialog()
{
    // A dialog must be loaded. deleteLater() keeps it alive until the event loop runs again, so
    // one of its own signals may lead here, while the cleared pointer makes the next load build a
    // new one.
    m_botFileDialog->hide();
    m_botFileDialog->deleteLater();
    m_botFileDialog = nullptr;
}

dialogs::InfoWaitBox& Windows::infoWaitBox()
{
    if (!m_infoWait) {
        m_infoWait = new dialogs::InfoWaitBox;
        m_infoWait->setWindowIcon(mainWindow().windowIcon());
        emit made(*m_infoWait);
    }
    return *m_infoWait;
}

dialogs::ReportViewer& Windows::openViewer(const QString& caption)
{
    if (m_viewer) {
        // The old viewer goes without a word: its closing is not the user's.
        m_viewer->disconnect();
        delete m_viewer;
    }
    m_viewer = new dialogs::ReportViewer;
    // Closing deletes the viewer, and the QPointer then makes reportViewer() return nullptr.
    m_viewer->setAttribute(Qt::WA_DeleteOnClose);
    m_viewer->setWindowTitle(caption);
    m_viewer->setWindowIcon(mainWindow().windowIcon());
    emit made(*m_viewer);
    return *m_viewer;
}

QString Windows::mainCaption() const
{
    // Answers without making the main window, unlike setMainCaption().
    return m_mainWindow ? m_mainWindow->windowTitle() : MainWindow::kCaption;
}

void Windows::setMainCaption(const QString& caption)
{
    mainWindow().setWindowTitle(caption);
}

void Windows::message(const QString& text, Style style, QWidget* owner)
{
    m_presenter.message(owner ? owner : static_cast<QWidget*>(&frame()), text, style);
}

QMdiSubWindow* Windows::childWindowOf(QWidget* widget)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(widget->parentWidget()))
        return sub;
    // A dialog gets its place in the frame when first shown: making the frame's child windows
    // for dialogs that the start-up only loads would slow every start.
    QMdiSubWindow* sub = frame().addChild(widget, true);
    // Dialogs without an entry read as false. Centring happens only at the first placing, so later
    // showings leave the position alone.
    if (m_centred.value(widget))
        centreOnFrame(widget);
    return sub;
}

void Windows::showMainWindow()
{
    QMdiSubWindow& sub = mainWindowChild();
    frame().show();
    sub.show();
    sub.raise();
    frame().area()->setActiveSubWindow(&sub);
}

void Windows::setMainAndToolbarEnabled(bool enabled)
{
    // This call also guarantees that m_mainWindow is set for the direct use below.
    mainWindow().setEnabled(enabled);
    frame().toolbar()->setEnabled(enabled);
    // The main window's menus go with it.
    for (MainMenu menu : { MainMenu::Options, MainMenu::Build, MainMenu::Help })
        m_mainWindow->menu(menu)->menuAction()->setEnabled(enabled);
}

void Windows::showChild(QWidget* dialog)
{
    // Shown before the placing, because centring measures the frame's current size.
    frame().show();
    QMdiSubWindow* sub = childWindowOf(dialog);
    sub->show();
    sub->raise();
    frame().area()->setActiveSubWindow(sub);
    dialog->setFocus();
}

void Windows::closeChild(QWidget* dialog)
{
    // Hidden, not destroyed: the next showChild() finds the same child window and dialog.
    childWindowOf(dialog)->hide();
    setMainAndToolbarEnabled(true);
    showMainWindow();
}

void Windows::centreOnFrame(QWidget* dialog)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(dialog->parentWidget());
    const QSize frameSize = frame().size();
    // Only the top edge is held at 0. A 300x700 child in an 800x600 frame goes to x = 400 - 150 =
    // 250 and y = 300 - 350 = -50, raised to 0.
    sub->move(frameSize.width() / 2 - sub->width() / 2, qMax(0, frameSize.height() / 2 - sub->height() / 2));
}

} // namespace tessark::shell
