// BSP information and the log view: the reports the viewer shows.
#include "shell/Vantrel.h"

#include "dialogs/Twips.h"
#include "shell/BuildCommands.h"

#include <QFileInfo>
#include <QTimer>

namespace tessark::shell {

using dialogs::Style;
using dialogs::tw;

// Only prepares the report: the box's timer leads to waitTimerFired(), which runs the compiler.
// Going through the timer returns control to the event loop, so the box can be painted first.
void Vantrel::bspInfo()
{
    MainWindow& f = m_windows.mainWindow();
    if (f.mapList()->fileName().isEmpty()) {
        message(QStringLiteral("Please select a BSP file to get info."), Style::Exclamation, &f);
        return;
    }
    // Stays disabled through the wait and while the report is open; viewerClosed() enables it
    // again.
    f.setEnabled(false);
    dialogs::InfoWaitBox& w = m_windows.infoWaitBox();
    w.resize(tw(dialogs::InfoWaitBox::kWidth), tw(dialogs::InfoWaitBox::kHeight));
    w.timer->start();
    w.setWindowTitle(QStringLiteral("Retrieving BSP info for ") + f.mapList()->fileName());
    w.show();
    w.raise();
}

void Vantrel::waitTimerFired()
{
    dialogs::InfoWaitBox& w = m_windows.infoWaitBox();
    w.timer->stop();
    MainWindow& f = m_windows.mainWindow();
    const QString map = f.mapList()->path() + QLatin1Char('/') + f.mapList()->fileName();
    dialogs::ReportViewer& viewer = m_windows.openViewer(QStringLiteral("BSP info for ") + map);
    // The file name is appended directly, so the game path has to end with a separator. The same
    // path goes to the launcher and to the viewer's load().
    const QString report = m_model.paths().game + QStringLiteral("info.txt");
    launcher().runAndWait(
        m_model.paths().mapCompiler, { QStringLiteral("-info"), map }, m_model.paths().game, report);
    w.hide();
    // The viewer is shown even if loading failed, since closing it is the way back to the main
    // window.
    if (const Status loaded = viewer.load(report); !loaded.ok())
        message(QStringLiteral("Cannot read %1: %2").arg(report, loaded.message()), Style::Plain, &viewer);
    viewer.setWindowFlag(Qt::WindowStaysOnTopHint);
    viewer.resize(tw(dialogs::ReportViewer::kWidth), tw(dialogs::ReportViewer::kHeight));
    viewer.show();
    viewer.raise();
}

void Vantrel::viewLog()
{
    const QString log = m_model.paths().game + BuildCommands::kLog;
    // A directory of that name counts as no log, just like a missing file.
    if (!QFileInfo(log).isFile()) {
        message(QStringLiteral("No junk.txt to view"), Style::Plain, &m_windows.mainWindow());
        return;
    }
    dialogs::ReportViewer& viewer = m_windows.openViewer(BuildCommands::kLog);
    if (const Status loaded = viewer.load(log); !loaded.ok())
        message(QStringLiteral("Cannot read %1: %2").arg(log, loaded.message()), Style::Plain, &viewer);
    viewer.show();
    viewer.raise();
}

void Vantrel::viewerClosed()
{
    // Undoes the disabling in bspInfo(); after viewLog(), which leaves the window enabled, it
    // changes nothing.
    m_windows.mainWindow().setEnabled(true);
    m_windows.showMainWindow();
}

} // namespace tessark::shell
