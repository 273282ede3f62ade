/*
 * Builds a fixed-size window with a toolbar over an MDI area and turns user actions into signals.
 * Toolbar actions are stored in buttons by index, and a click emits toolbarClicked with that plain
 * number. addChild wraps a widget in a subwindow that starts hidden and outlives being closed.
 * Close requests are refused and passed on as closing, while size and state changes are reported
 * as resized, leaving the response to the listener.
 */
#include "MDIForm1.h"

#include "Twips.h"

#include <QCloseEvent>
#include <QStyle>

namespace tessark::shell {

using dialogs::tw;

MDIForm1::MDIForm1(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Tessark for GTKRadiant"));

    m_area = new QMdiArea(this);
    m_area->setObjectName(QStringLiteral("MDIClient"));
    // With both scroll bars off, a child reaching past the edge cannot make the area scroll.
    m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setCentralWidget(m_area);

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setFixedHeight(tw(420));
    Toolbar1->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, Toolbar1);
    setContextMenuPolicy(Qt::NoContextMenu);

    const struct {
        int index;
        const char* tip;
        QStyle::StandardPixmap icon;
    } entries[] = {{1, "Build", QStyle::SP_MediaPlay},
                   {2, "Play Map", QStyle::SP_ComputerIcon},
                   {3, nullptr, {}},
                   {4, "BSP Info", QStyle::SP_FileDialogInfoView},
                   {5, "View junk.txt", QStyle::SP_FileDialogContentsView},
                   {6, nullptr, {}},
                   {7, "Exit", QStyle::SP_DialogCloseButton}};
    for (const auto& e : entries) {
        // Separator rows have a null tip and are skipped here, so their zero icon value is not
        // read.
        if (!e.tip) {
            buttons[e.index] = Toolbar1->addSeparator();
            continue;
        }
        QAction* a = Toolbar1->addAction(style()->standardIcon(e.icon), QString::fromLatin1(e.tip));
        a->setObjectName(QStringLiteral("Button%1").arg(e.index));
        a->setToolTip(QString::fromLatin1(e.tip));
        // The lambda outlives the loop, so it takes its own copy of the number; a reference to e
        // would dangle.
        const int index = e.index;
        connect(a, &QAction::triggered, this, [this, index] { emit toolbarClicked(index); });
        buttons[e.index] = a;
    }
    // Slot 4 is BSP Info, filled by the loop above, which therefore has to run first.
    buttons[4]->setEnabled(false);

    setFixedSize(tw(kWidth), tw(kHeight));
}

QMdiSubWindow* MDIForm1::addChild(QWidget* widget, bool withTitleBar)
{
    auto* sub = new QMdiSubWindow(m_area);
    // The widget needs its object name before this call: "X" gives "XWindow", and an unnamed
    // widget gives just "Window".
    sub->setObjectName(widget->objectName() + QStringLiteral("Window"));
    sub->setWidget(widget);
    if (withTitleBar) {
        // A title bar and no system buttons: the dialog is left through its own buttons.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        sub->setWindowTitle(widget->windowTitle());
    } else {
        sub->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    }
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setOption(QMdiSubWindow::RubberBandResize);
    m_area->addSubWindow(sub);
    // Sized after the flags are set, since a title bar adds to the height.
    sub->adjustSize();
    sub->hide();
    return sub;
}

void MDIForm1::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open until the receiver of closing acts.
    event->ignore();
    emit closing();
}

} // namespace tessark::shell

namespace tessark::shell {

void MDIForm1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        emit resized();
}

void MDIForm1::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Qt also delivers a resize event before the first show, so listeners may hear this before the
    // window is visible.
    emit resized();
}

} // namespace tessark::shell
