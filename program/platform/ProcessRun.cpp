#include "platform/ProcessRun.h"

#include <QFile>
#include <QProcess>

namespace tessark::platform {

void runProcessAndWait(const QString& program, const QStringList& arguments, const QString& workingDir,
    const QString& stdoutFile)
{
    // Emptied even when the program cannot start, so no earlier run's output is taken for this one.
    QFile(stdoutFile).open(QIODevice::WriteOnly | QIODevice::Truncate);

    QProcess process;
    process.setWorkingDirectory(workingDir);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(stdoutFile, QIODevice::Truncate);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (process.waitForStarted(-1))
        process.waitForFinished(-1);
}

} // namespace tessark::platform
