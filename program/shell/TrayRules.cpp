// The frame's size and state rules, the tray icon and its menu.
#include "Vantrel.h"

#include "BuildCommands.h"
#include "FrameRules.h"
#include "Twips.h"

#include <QCoreApplication>
#include <QCursor>

namespace tessark::shell {

using dialogs::Style;
using dialogs::tw;

void Vantrel::frameResized()
{
    if (!m_mainWindow)
        return;
    Frame& f = frame();
    const FrameState state = f.isMinimized() ? FrameState::Minimized
        : f.isMaximized()                    ? FrameState::Maximized
                                             : FrameState::Normal;
    const bool trayAvailable
        = m_services.trayAvailable ? m_services.trayAvailable() : QSystemTrayIcon::isSystemTrayAvailable();
    const ResizeActions a = shell::frameResized(m_model.isOn(settings::Switch::MinimizeToTray), state,
        !m_mainWindow->mapList()->fileName().isEmpty(), trayAvailable);
    const auto showTrayItems = [this](bool shown) {
        for (BuildMenuItem item : { BuildMenuItem::Restore, BuildMenuItem::Separator, BuildMenuItem::Exit })
            m_mainWindow->buildMenuItem(item)->setVisible(shown);
    };
    if (a.hideTrayItems)
        showTrayItems(false);
    if (a.snapSize)
        f.resize(tw(Frame::kWidth), tw(Frame::kHeight));
    if (a.setNormal)
        f.showNormal();
    if (a.noMapMessage)
        message(QStringLiteral("Please select a map file first."), Style::Exclamation, m_mainWindow);
    if (a.toTray) {
        f.hide();
        showTrayItems(true);
        addTrayIcon();
    }
}

void Vantrel::minimizeFrame()
{
    frame().showMinimized();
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
    m_tray->setIcon(mainWindow().windowIcon());
    m_tray->setToolTip(mainCaption().left(63));
    m_tray->show();
}

void Vantrel::removeTrayIcon()
{
    if (m_tray)
        m_tray->hide();
}

bool Vantrel::trayIconShown() const
{
    return m_tray && m_tray->isVisible();
}

void Vantrel::trayMessage(TrayEvent event)
{
    // The message box and the menu run their own loops, in which the icon keeps reporting.
    if (m_trayBusy)
        return;
    m_trayBusy = true;
    struct Release {
        bool& busy;
        ~Release() { busy = false; }
    } release { m_trayBusy };
    MainWindow& f = mainWindow();
    if (event == TrayEvent::DoubleClick) {
        buildSelected(
            { .noMapMessage = QStringLiteral("Please select a MAP file to compile."), .owner = &f });
    } else if (event == TrayEvent::RightButtonUp) {
        f.menu(shell::MainMenu::Build)->setDefaultAction(f.buildMenuItem(BuildMenuItem::Restore));
        f.menu(shell::MainMenu::Build)->exec(QCursor::pos());
    }
}

} // namespace tessark::shell
