#pragma once

// Starting a terminal that outlives Vantrel, and telling when it dies before running its command:
// a terminal that cannot find its fonts or display ends at once, and nothing else would say so.

#include "Result.h"
#include "Terminal.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace tessark::platform {

// How long after its start a terminal that ends in failure is reported.
inline constexpr std::chrono::milliseconds kTerminalWatchWindow { 5000 };

// vantrel-console creates the file this variable names before it runs anything: a terminal that
// fails after that failed with the script, not on its own.
inline constexpr char kConsoleBegunVariable[] = "VANTREL_CONSOLE_BEGUN";

// A terminal that ended in failure within the window, before the console had begun.
struct EarlyEnd {
    QString status; // "exit status 134", "signal 6 (Aborted)"
    QStringList lastLines; // the last few lines it printed, each cut short
};
using EarlyEndReport = std::function<void(const EarlyEnd&)>;

// Starts `command` in `dir` in a session of its own, its input /dev/null and its output kept in a
// private file, and watches it from the event loop (a QCoreApplication must exist): it is reaped
// whenever it ends, even after the caller is gone, and `report` is called if it ends in failure
// within kTerminalWatchWindow before the console began. Fails, saying why, when it cannot start.
Status startWatchedTerminal(const Command& command, const QString& dir, EarlyEndReport report);

} // namespace tessark::platform
