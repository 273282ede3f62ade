#pragma once

#include <QDBusConnection>
#include <QString>

#include <functional>
#include <optional>

namespace tessark::platform {

// A build's progress where the desktop shows it beside the program's window: the taskbar's entry
// (com.canonical.Unity.LauncherEntry, which KDE Plasma and the docks read) and a notification
// (org.freedesktop.Notifications). No bus, no dock or no notification server: nothing happens,
// and nothing is waited for.
class DesktopProgress {
public:
    // `bus`: the session bus, or a test's; asked for at the first news, so that a program that
    // builds nothing does not connect to a bus.
    explicit DesktopProgress(std::function<QDBusConnection()> bus = &QDBusConnection::sessionBus);

    // 0 to 1 on the taskbar's entry; none hides it.
    void setProgress(std::optional<double> progress);
    void notify(const QString& summary, const QString& body);

    static inline const QString kAppUri = QStringLiteral("application://net.tessark.Vantrel.desktop");

private:
    QDBusConnection& bus();

    std::function<QDBusConnection()> m_connect;
    std::optional<QDBusConnection> m_bus;
    std::optional<double> m_shown; // what the entry shows, so that a repeat is not sent
    bool m_visible = false;
};

} // namespace tessark::platform
