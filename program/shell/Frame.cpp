/*
 * Builds the fixed-size outer window with its toolbar and an MDI area, and turns what happens to
 * it into signals. A toolbar click leaves as toolbarClicked with the button's enum value, a close
 * request as closing, and a size or state change as resized; what follows is up to the receivers.
 * Dialogs enter the area through addChild, which takes either a finished widget or one already
 * made inside a childWindow().
 */
#include "shell/Frame.h"

#include "dialogs/Twips.h"
#include "shell/ProgramIcons.h"

#include <QCloseEvent>
#include <QStyle>

namespace tessark::shell {

using dialogs::tw;

Frame::Frame(QWidget* parent)
    : QMainWindow(parent,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("Frame"));
    setWindowTitle(QStringLiteral("Tessark for GTKRadiant"));

    m_area = new QMdiArea(this);
    m_area->setObjectName(QStringLiteral("childArea"));
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setCentralWidget(m_area);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setFixedHeight(tw(420));
    // Hides the action that would let the user switch the toolbar off; the NoContextMenu policy
    // below likewise suppresses QMainWindow's own toolbar menu.
    m_toolbar->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    setContextMenuPolicy(Qt::NoContextMenu);

    // `place` is both the index into m_buttons and the ToolbarButton value, so the two must stay
    // in step: place 4 is stored in m_buttons[4] and emitted as BspInfo. An entry without a tip
    // becomes a separator, and slot 0 stays null.
    const struct {
        int place;
        const char* tip;
        const char* name = nullptr;
    } entries[] = { { 1, "Build", "buildButton" }, { 2, "Play Map", "playMapButton" }, { 3, nullptr },
        { 4, "BSP Info", "bspInfoButton" }, { 5, "View junk.txt", "viewLogButton" }, { 6, nullptr },
        { 7, "Exit", "exitButton" } };
    for (const auto& e : entries) {
        if (!e.tip) {
            m_buttons[e.place] = m_toolbar->addSeparator();
            continue;
        }
        QAction* a = m_toolbar->addAction(toolbarIcon(e.place), QString::fromLatin1(e.tip));
        a->setObjectName(QString::fromLatin1(e.name));
        a->setToolTip(QString::fromLatin1(e.tip));
        const auto clicked = static_cast<ToolbarButton>(e.place);
        connect(a, &QAction::triggered, this, [this, clicked] { emit toolbarClicked(clicked); });
        m_buttons[e.place] = a;
    }
    button(ToolbarButton::BspInfo)->setEnabled(false);

    setFixedSize(tw(kWidth), tw(kHeight));
}

QMdiSubWindow* Frame::childWindow(bool withTitleBar)
{
    auto* sub = new QMdiSubWindow(m_area);
    if (withTitleBar) {
        // A title bar and no system buttons: the dialog is left through its own buttons.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    } else {
        sub->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    }
    return sub;
}

QMdiSubWindow* Frame::addChild(QWidget* widget, bool withTitleBar)
{
    // The parent is a QMdiSubWindow only when the widget was made inside a childWindow(); the cast
    // gives null for any other parent or none.
    auto* sub = qobject_cast<QMdiSubWindow*>(widget->parentWidget());
    if (!sub)
        sub = childWindow(withTitleBar);
    sub->setObjectName(widget->objectName() + QStringLiteral("Window"));
    sub->setWidget(widget);
    if (withTitleBar)
        sub->setWindowTitle(widget->windowTitle());
    // Closing the child window must not delete it, so that the same dialog can be shown again.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setOption(QMdiSubWindow::RubberBandResize);
    m_area->addSubWindow(sub);
    sub->adjustSize();
    sub->hide();
    return sub;
}

// The frame does not close by itself: the event is refused and the receiver of closing() decides.
// A plain close() therefore does not end the program.
void Frame::closeEvent(QCloseEvent* event)
{
    event->ignore();
    emit closing();
}

} // namespace tessark::shell

namespace tessark::shell {

void Frame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        emit resized();
}

void Frame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    emit resized();
}

// m_shown is set on the first show and not cleared on hiding, so wasShown() stays true while the
// frame is in the tray.
void Frame::showEvent(QShowEvent* event)
{
    m_shown = true;
    QMainWindow::showEvent(event);
}

} // namespace tessark::shell
