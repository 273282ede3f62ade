/*
 * Runs a dbus-daemon as a child process and learns its address from the first line it prints. The
 * constructor blocks for that line, and a failed start leaves the address empty.
 */
#include "PrivateBus.h"

#include <csignal>
#include <sys/prctl.h>

namespace tessark::testing {

PrivateBus::PrivateBus(const QString& configFile, const QProcessEnvironment& env)
{
    m_daemon.setProcessEnvironment(env);
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that dies must not leave its bus behind: CTest would wait on the daemon's pipes.
    m_daemon.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_daemon.start(QStringLiteral("dbus-daemon"),
        { QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
            QStringLiteral("--config-file=") + configFile });
    if (!m_daemon.waitForStarted(5000))
        return;
    // The address may arrive in pieces, so this waits for a whole line, and gives up when 5
    // seconds bring no output or the daemon exits.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) { }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    stop();
}

void PrivateBus::stop()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000))
        m_daemon.kill();
    // Reaps the daemon after a kill; after a normal end it returns at once.
    m_daemon.waitForFinished(5000);
}

} // namespace tessark::testing
