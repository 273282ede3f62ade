#include "shell/BuildMonitor.h"

#include "platform/Launcher.h"
#include "shell/BuildStatusBar.h"
#include "shell/Frame.h"
#include "shell/MainWindow.h"

#include <QAction>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QToolBar>

namespace tessark::shell {

namespace {

QIcon stopIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xb7, 0x1c, 0x1c));
    p.drawRoundedRect(QRectF(3, 3, 10, 10), 1.5, 1.5);
    return QIcon(pixmap);
}

} // namespace

BuildMonitor::BuildMonitor(Parts parts)
    : m_parts(std::move(parts))
    , m_desktop(m_parts.bus)
    , m_statusBar(new BuildStatusBar)
{
    m_parts.frame.setStatusBar(m_statusBar);
    // Shown from the first build on, so that the windows of a program that built nothing stay
    // as they were.
    m_stopItem = m_parts.mainWindow.action(MenuAction::StopBuild);
    m_stopButton = new QAction(stopIcon(), QStringLiteral("Stop Build"), &m_parts.frame);
    m_stopButton->setObjectName(QStringLiteral("stopBuildButton"));
    m_parts.frame.toolbar()->insertAction(m_parts.frame.button(ToolbarButton::BspInfo), m_stopButton);
    for (QAction* a : { m_stopItem, m_stopButton }) {
        a->setVisible(false);
        a->setEnabled(false);
        connect(a, &QAction::triggered, this, &BuildMonitor::stop);
    }

    connect(&m_progress, &BuildProgress::changed, this, &BuildMonitor::refresh);
    connect(&m_progress, &BuildProgress::finished, this, &BuildMonitor::finished);
    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, &BuildMonitor::refresh);
    m_parts.launcher.reportBuildsTo([this] { return channel().path(); });
}

BuildMonitor::~BuildMonitor()
{
    m_parts.launcher.reportBuildsTo({});
}

QString BuildMonitor::trayTip(const QString& caption) const
{
    return (m_progress.running() ? m_progress.summaryLine() : caption).left(63);
}

platform::BuildChannel& BuildMonitor::channel()
{
    if (!m_channel) {
        m_channel = std::make_unique<platform::BuildChannel>();
        connect(m_channel.get(), &platform::BuildChannel::began, &m_progress, &BuildProgress::begin);
        connect(m_channel.get(), &platform::BuildChannel::lineReceived, &m_progress, &BuildProgress::take);
        connect(m_channel.get(), &platform::BuildChannel::ended, &m_progress, &BuildProgress::lost);
    }
    return *m_channel;
}

void BuildMonitor::stop()
{
    if (m_channel)
        m_channel->stop();
}

void BuildMonitor::programEnds()
{
    if (m_channel)
        m_channel->programEnds();
}

void BuildMonitor::refresh()
{
    const bool running = m_progress.running();
    if (running && !m_clock.isActive())
        m_clock.start();
    else if (!running)
        m_clock.stop();
    m_statusBar->show(m_progress);
    for (QAction* a : { m_stopItem, m_stopButton }) {
        a->setVisible(true);
        a->setEnabled(running);
    }
    if (QSystemTrayIcon* tray = m_parts.tray(); tray && tray->isVisible())
        tray->setToolTip(trayTip(m_parts.caption()));
    const std::optional<int> percent = m_progress.percent();
    m_desktop.setProgress(running ? std::optional<double>(percent.value_or(0) / 100.0) : std::nullopt);
}

void BuildMonitor::finished(BuildProgress::Outcome outcome, const QString& result)
{
    // A user who watches the frame sees the result there.
    if (outcome != BuildProgress::Outcome::Lost && !m_parts.frame.isActiveWindow())
        m_desktop.notify(result, {});
}

} // namespace tessark::shell
