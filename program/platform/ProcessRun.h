#pragma once

#include <QString>
#include <QStringList>

namespace tessark::platform {

// Runs `program` (no shell) in `workingDir` with its standard output replacing `stdoutFile`, its
// standard input empty and its errors discarded, and blocks until it ends.
void runProcessAndWait(const QString& program, const QStringList& arguments, const QString& workingDir,
    const QString& stdoutFile);

} // namespace tessark::platform
