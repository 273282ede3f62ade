/*
 * Tells the desktop of progress and news by D-Bus messages that are sent without waiting for a
 * reply. Both public calls get the connection from bus(), which makes it on first use and keeps
 * it, and do nothing when it is not connected.
 */
#include "platform/DesktopProgress.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace tessark::platform {

DesktopProgress::DesktopProgress(std::function<QDBusConnection()> bus)
    : m_connect(std::move(bus))
{
}

QDBusConnection& DesktopProgress::bus()
{
    if (!m_bus)
        m_bus = m_connect();
    return *m_bus;
}

void DesktopProgress::setProgress(std::optional<double> progress)
{
    // Nothing is shown at the start, so a first call with no value sends nothing; 0.5 after 0.5 is
    // dropped as well.
    if (!bus().isConnected() || (progress == m_shown && bool(progress) == m_visible))
        return;
    m_shown = progress;
    m_visible = bool(progress);
    QDBusMessage update = QDBusMessage::createSignal(QStringLiteral("/net/tessark/Vantrel"),
        QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"));
    QVariantMap properties { { QStringLiteral("progress-visible"), bool(progress) } };
    if (progress)
        properties.insert(QStringLiteral("progress"), *progress);
    update << kAppUri << properties;
    bus().send(update);
}

void DesktopProgress::notify(const QString& summary, const QString& body)
{
    if (!bus().isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"), QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("Notify"));
    // The order and C++ types form the call's D-Bus signature, hence 0u: an id of zero replaces no
    // earlier notification. The final -1 leaves the display time to the server.
    call << QStringLiteral("Vantrel") << 0u << QStringLiteral("net.tessark.Vantrel") << summary << body
         << QStringList()
         << QVariantMap { { QStringLiteral("desktop-entry"), QStringLiteral("net.tessark.Vantrel") } } << -1;
    // No answer is awaited: without a server the call fails unseen.
    call.setAutoStartService(true);
    bus().send(call);
}

} // namespace tessark::platform
