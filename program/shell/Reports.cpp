// BSP information and the log view: the reports the viewer shows.
#include "Vantrel.h"

#include "BuildCommands.h"
#include "Twips.h"

#include <QFileInfo>
#include <QTimer>

namespace tessark::shell {

using dialogs::Style;
using dialogs::tw;

dialogs::InfoWaitBox& Vantrel::infoWaitBox()
{
    if (!m_infoWait) {
        m_infoWait = new dialogs::InfoWaitBox;
        m_infoWait->setWindowIcon(mainWindow().windowIcon());
        connect(m_infoWait->timer, &QTimer::timeout, this, &Vantrel::waitTimerFired);
    }
    return *m_infoWait;
}

void Vantrel::bspInfo()
{
    MainWindow& f = mainWindow();
    if (f.mapList()->fileName().isEmpty()) {
        message(QStringLiteral("Please select a BSP file to get info."), Style::Exclamation, &f);
        return;
    }
    f.setEnabled(false);
    dialogs::InfoWaitBox& w = infoWaitBox();
    w.resize(tw(dialogs::InfoWaitBox::kWidth), tw(dialogs::InfoWaitBox::kHeight));
    w.timer->start();
    w.setWindowTitle(QStringLiteral("Retrieving BSP info for ") + f.mapList()->fileName());
    w.show();
    w.raise();
}

dialogs::ReportViewer& Vantrel::openViewer(const QString& caption)
{
    // Every opening starts from a freshly loaded, empty viewer.
    if (m_viewer) {
        m_viewer->disconnect(this);
        delete m_viewer;
    }
    m_viewer = new dialogs::ReportViewer;
    m_viewer->setAttribute(Qt::WA_DeleteOnClose);
    m_viewer->setWindowTitle(caption);
    m_viewer->setWindowIcon(mainWindow().windowIcon());
    connect(m_viewer, &dialogs::ReportViewer::closed, this, &Vantrel::viewerClosed);
    return *m_viewer;
}

void Vantrel::waitTimerFired()
{
    dialogs::InfoWaitBox& w = infoWaitBox();
    w.timer->stop();
    MainWindow& f = mainWindow();
    const QString map = f.mapList()->path() + QLatin1Char('/') + f.mapList()->fileName();
    dialogs::ReportViewer& viewer = openViewer(QStringLiteral("BSP info for ") + map);
    const QString report = m_model.paths().game + QStringLiteral("info.txt");
    launcher().runAndWait(
        m_model.paths().mapCompiler, { QStringLiteral("-info"), map }, m_model.paths().game, report);
    w.hide();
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
    if (!QFileInfo(log).isFile()) {
        message(QStringLiteral("No junk.txt to view"), Style::Plain, &mainWindow());
        return;
    }
    dialogs::ReportViewer& viewer = openViewer(BuildCommands::kLog);
    if (const Status loaded = viewer.load(log); !loaded.ok())
        message(QStringLiteral("Cannot read %1: %2").arg(log, loaded.message()), Style::Plain, &viewer);
    viewer.show();
    viewer.raise();
}

void Vantrel::viewerClosed()
{
    mainWindow().setEnabled(true);
    showMainWindow();
}

} // namespace tessark::shell
