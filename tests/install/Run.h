/*
 * Runs a program through QProcess and collects how it ended and what it wrote in a Ran, which the
 * tests then check. Failures are reported in the result, not thrown: look at finished first, then
 * at status and the two texts.
 */
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessark::testing {

struct Ran {
    bool finished = false; // false: still running at the deadline (then killed), or never started
    int status = -1;
    QString out, err;
};

// Runs a program to its end; no shell.
inline Ran run(const QString& program, const QStringList& arguments,
    const std::optional<QProcessEnvironment>& environment = std::nullopt, int timeoutMs = 60000,
    const QString& workingDir = {})
{
    QProcess p;
    if (environment)
        p.setProcessEnvironment(*environment);
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    p.start(program, arguments);
    Ran r;
    if (!p.waitForStarted(10000)) {
        r.err = p.errorString();
        return r;
    }
    // Ends the program's standard input, so one that reads it sees the end instead of waiting
    // until the deadline.
    p.closeWriteChannel();
    r.finished = p.waitForFinished(timeoutMs);
    if (!r.finished) {
        // The second wait lets the killed process really end, so its status and remaining output
        // can be read below.
        p.kill();
        p.waitForFinished();
    }
    // A crash or a kill has no exit code of its own and gives -1.
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

inline bool hasTool(const char* name)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

} // namespace tessark::testing
