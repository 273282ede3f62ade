// The frame's size and state rules, the tray icon and its menu.
#include "shell/Vantrel.h"

#include "dialogs/Twips.h"
#include "shell/BuildCommands.h"
#include "shell/BuildMonitor.h"
#include "shell/FrameRules.h"

#include <QCoreApplication>
#include <QCursor>

namespace tessark::shell {

using dialogs::Style;
using dialogs::tw;

// Reads the frame's state, the model's tray switch and the map selection, has the free function
// shell::frameResized decide, then carries out its answers in order. Until the main window exists
// there is no list or menu to act on, so nothing happens.
void Vantrel::frameResized()
{
    if (!m_windows.loadedMainWindow())
        return;
    Frame& f = m_windows.frame();
    // A maximized window that is then minimized can carry both states in Qt; testing minimized
    // first makes it count as Minimized.
    const FrameState state = f.isMinimized() ? FrameState::Minimized
        : f.isMaximized()                    ? FrameState::Maximized
                                             : FrameState::Normal;
    // An empty std::function throws when called, so the service is tested before it is asked, and
    // Qt answers in its place.
    const bool trayAvailable
        = m_services.trayAvailable ? m_services.trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
    const ResizeActions a = shell::frameResized(m_model.isOn(settings::Switch::MinimizeToTray), state,
        !m_windows.loadedMainWindow()->mapList()->fileName().isEmpty(), trayAvailable);
    const auto showTrayItems = [this](bool shown) {
        for (BuildMenuItem item : { BuildMenuItem::Restore, BuildMenuItem::Separator, BuildMenuItem::Exit })
            m_windows.loadedMainWindow()->buildMenuItem(item)->setVisible(shown);
    };
    if (a.hideTrayItems)
        showTrayItems(false);
    if (a.snapSize)
        f.resize(tw(Frame::kWidth), tw(Frame::kHeight));
    if (a.setNormal)
        f.showNormal();
    if (a.noMapMessage)
        message(QStringLiteral("Please select a map file first."), Style::Exclamation,
            m_windows.loadedMainWindow());
    // The frame leaves the screen here, so the Restore and Exit items and the icon appear in the
    // same step.
    if (a.toTray) {
        f.hide();
        showTrayItems(true);
        addTrayIcon();
    }
}

// Only queued calls addressed to this object are delivered early; other pending events stay in the
// queue.
void Vantrel::minimizeFrame()
{
    m_windows.frame().showMinimized();
    // Apply the resize rules now, so a frame bound for the tray is there before anything runs.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void Vantrel::addTrayIcon()
{
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(this);
        connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick)
                trayMessage(TrayEvent::DoubleClick);
            else if (reason == QSystemTrayIcon::Context)
                trayMessage(TrayEvent::RightButtonUp);
        });
    }
    m_tray->setIcon(m_windows.mainWindow().windowIcon());
    // Without a monitor the caption is cut to its first 63 characters: one of 70 loses its last 7,
    // one of 40 is shown whole.
    m_tray->setToolTip(
        m_monitor ? m_monitor->trayTip(m_windows.mainCaption()) : m_windows.mainCaption().left(63));
    m_tray->show();
}

void Vantrel::removeTrayIcon()
{
    if (m_tray)
        m_tray->hide();
}

void Vantrel::trayMessage(TrayEvent event)
{
    // The message box and the menu run their own loops, in which the icon keeps reporting.
    if (m_trayBusy)
        return;
    // While the menu of a right click is open, exec has not returned and the flag is still true,
    // so a double click then ends at the test above.
    m_trayBusy = true;
    struct Release {
        bool& busy;
        ~Release() { busy = false; }
    } release { m_trayBusy };
    MainWindow& f = m_windows.mainWindow();
    if (event == TrayEvent::DoubleClick) {
        buildSelected(
            { .noMapMessage = QStringLiteral("Please select a MAP file to compile."), .owner = &f });
    } else if (event == TrayEvent::RightButtonUp) {
        f.menu(shell::MainMenu::Build)->setDefaultAction(f.buildMenuItem(BuildMenuItem::Restore));
        f.menu(shell::MainMenu::Build)->exec(QCursor::pos());
    }
}

} // namespace tessark::shell
