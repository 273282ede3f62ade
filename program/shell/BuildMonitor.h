#pragma once

#include "platform/BuildChannel.h"
#include "platform/DesktopProgress.h"
#include "shell/BuildProgress.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class QAction;
class QSystemTrayIcon;

namespace tessark::platform {
class Launcher;
}

namespace tessark::shell {

class BuildStatusBar;
class Frame;
class MainWindow;

// The build that Vantrel started, as its console tells it: shown in the frame's status bar, the
// tray icon's tooltip and the taskbar's entry, told in a notification at its end when Vantrel is
// not the active window, and stopped by "Stop Build" (the Build menu's and the toolbar's).
class BuildMonitor : public QObject {
    Q_OBJECT
public:
    struct Parts {
        Frame& frame;
        MainWindow& mainWindow;
        platform::Launcher& launcher;
        std::function<QDBusConnection()> bus; // asked for at the first build's news
        std::function<QSystemTrayIcon*()> tray;
        std::function<QString()> caption; // the tray's tooltip when no build runs
    };
    explicit BuildMonitor(Parts parts);
    ~BuildMonitor() override;

    const BuildProgress& progress() const { return m_progress; }
    // The toolbar's "Stop Build"; the Build menu's is the main window's MenuAction::StopBuild.
    QAction* stopButton() const { return m_stopButton; }
    // The tray's tooltip: the running build, else `caption`.
    QString trayTip(const QString& caption) const;
    void stop();
    void programEnds();

private:
    // Made when the first console asks for it: a start that builds nothing makes no socket.
    platform::BuildChannel& channel();
    void refresh();
    void finished(BuildProgress::Outcome outcome, const QString& result);

    Parts m_parts;
    std::unique_ptr<platform::BuildChannel> m_channel;
    BuildProgress m_progress;
    platform::DesktopProgress m_desktop;
    BuildStatusBar* m_statusBar;
    QAction* m_stopItem; // the Build menu's, the main window's
    QAction* m_stopButton; // the toolbar's
    QTimer m_clock; // the time shown follows
};

} // namespace tessark::shell
