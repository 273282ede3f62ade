#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace tessark::testing {

// A dbus-daemon of the test's own, ended with the object. Services it activates get `env`.
class PrivateBus {
public:
    explicit PrivateBus(
        const QString& configFile, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const QString& address() const { return m_address; }
    bool running() const { return m_daemon.state() == QProcess::Running; }
    void stop();

private:
    QProcess m_daemon;
    QString m_address;
};

} // namespace tessark::testing
