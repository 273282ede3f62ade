#pragma once

// `vantrel` run from a shell with no display and no session bus (unless one is given): the settings file of
// `configHome`, the input a pipe that never gives a key (as make or an editor's tool task give it).
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tessark::testing {

struct VantrelRun {
    int exitCode = -1;
    QByteArray out, err;
};

inline VantrelRun runVantrel(const QStringList& arguments, const QString& configHome,
    const QString& folder = {}, const QString& sessionBus = {})
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* gone : { "DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR" })
        env.remove(gone);
    env.insert("XDG_CONFIG_HOME", configHome);
    env.insert("XDG_STATE_HOME", configHome + "/state");
    if (!sessionBus.isEmpty())
        env.insert("DBUS_SESSION_BUS_ADDRESS", sessionBus);
    process.setProcessEnvironment(env);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.start(QStringLiteral(TESSARK_VANTREL), arguments);
    // No limit of our own: a build that waits for a key would hang until the test's timeout.
    process.waitForFinished(-1);
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
        process.readAllStandardOutput(), process.readAllStandardError() };
}

} // namespace tessark::testing
