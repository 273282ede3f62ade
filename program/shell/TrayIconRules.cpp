/*
 * Applies the frame's size rules and runs the tray icon that stands in for a hidden frame.
 * frameResized gathers the current state, lets the free function of the same name decide, and
 * carries out its answer, ending in addIcon when the frame goes to the tray. Clicks on the icon
 * come back through trayMessage, which emits buildAsked or opens the build menu. The build and the
 * message about a missing map are left to the receivers of the signals.
 */
#include "shell/TrayIconRules.h"

#include "dialogs/Twips.h"
#include "shell/FrameRules.h"

#include <QCoreApplication>
#include <QCursor>

namespace tessark::shell {

using dialogs::tw;

TrayIconRules::TrayIconRules(Parts parts)
    : m_parts(std::move(parts))
{
}

void TrayIconRules::frameResized()
{
    MainWindow* main = m_parts.windows.loadedMainWindow();
    if (!main)
        return;
    Frame& f = m_parts.windows.frame();
    const FrameState state = f.isMinimized() ? FrameState::Minimized
        : f.isMaximized()                    ? FrameState::Maximized
                                             : FrameState::Normal;
    // The qualifier is needed: inside the class, the member hides the free function of that name.
    const ResizeActions a = shell::frameResized(m_parts.model.isOn(settings::Switch::MinimizeToTray), state,
        !main->mapList()->fileName().isEmpty(), m_parts.trayAvailable());
    const auto showTrayItems = [main](bool shown) {
        for (BuildMenuItem item : { BuildMenuItem::Restore, BuildMenuItem::Separator, BuildMenuItem::Exit })
            main->buildMenuItem(item)->setVisible(shown);
    };
    if (a.hideTrayItems)
        showTrayItems(false);
    if (a.snapSize)
        f.resize(tw(Frame::kWidth), tw(Frame::kHeight));
    if (a.setNormal)
        f.showNormal();
    if (a.noMapMessage)
        emit noMapSelected();
    if (a.toTray) {
        f.hide();
        showTrayItems(true);
        addIcon();
    }
}

void TrayIconRules::minimizeFrame()
{
    m_parts.windows.frame().showMinimized();
    // Apply the resize rules now, so a frame bound for the tray is there before anything runs.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

void TrayIconRules::addIcon()
{
    // Later calls reuse the icon and only refresh its picture and tooltip, so one click is not
    // handled twice.
    if (!m_icon) {
        m_icon = new QSystemTrayIcon(this);
        connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::DoubleClick)
                trayMessage(TrayEvent::DoubleClick);
            else if (reason == QSystemTrayIcon::Context)
                trayMessage(TrayEvent::RightButtonUp);
        });
    }
    m_icon->setIcon(m_parts.windows.mainWindow().windowIcon());
    m_icon->setToolTip(m_parts.toolTip());
    m_icon->show();
}

void TrayIconRules::removeIcon()
{
    // The icon is kept for the next addIcon; it is still null if the frame never went to the tray.
    if (m_icon)
        m_icon->hide();
}

void TrayIconRules::trayMessage(TrayEvent event)
{
    // The message box and the menu run their own loops, in which the icon keeps reporting.
    if (m_busy)
        return;
    m_busy = true;
    // Clears the flag on every way out, an exception included; clicks arriving before that are
    // dropped, not queued.
    struct Release {
        bool& busy;
        ~Release() { busy = false; }
    } release { m_busy };
    MainWindow& f = m_parts.windows.mainWindow();
    if (event == TrayEvent::DoubleClick) {
        emit buildAsked();
    } else if (event == TrayEvent::RightButtonUp) {
        f.menu(shell::MainMenu::Build)->setDefaultAction(f.buildMenuItem(BuildMenuItem::Restore));
        f.menu(shell::MainMenu::Build)->exec(QCursor::pos());
    }
}

} // namespace tessark::shell
