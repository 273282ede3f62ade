#pragma once

// Starting a terminal that outlives Vantrel, and telling when it does not run its command: a
// terminal that cannot find its fonts or display ends at once, one may hang or end without
// running anything, and nothing else would say so.

#include "common/Result.h"
#include "platform/Terminal.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace tessark::platform {

// vantrel-console creates the file this variable names before it runs anything: a terminal that
// fails after that failed with the script, not on its own.
inline constexpr char kConsoleBegunVariable[] = "VANTREL_CONSOLE_BEGUN";

// What the terminal runs: the console, which tells that it has begun, or a command that does not
// (an editor).
enum class TerminalRuns { Console, Other };

struct TerminalWatchTimes {
    // From the start: by then the console must have begun.
    std::chrono::milliseconds begin { 30000 };
    // After a terminal ended in failure: a console its child starts may still begin.
    std::chrono::milliseconds settle { 2000 };
    // For a command that tells nothing: a failure this soon after the start is the terminal's.
    std::chrono::milliseconds window { 5000 };
};

// A terminal that did not run its command.
struct EarlyEnd {
    enum class Kind {
        Ended, // in failure, before the console began (or within the window)
        NotBegun, // the console had not begun when `begin` was over
    };
    Kind kind = Kind::Ended;
    QString status; // "exit status 134", "signal 6 (Aborted)"; empty: the terminal still runs
    QStringList lastLines; // the last few lines it printed, each cut short
    std::chrono::milliseconds waited {}; // for NotBegun: the time given
};
using EarlyEndReport = std::function<void(const EarlyEnd&)>;

// Starts `command` in `dir` in a session of its own, its input /dev/null and its output kept in a
// private folder, and watches it from the event loop (a QCoreApplication must exist): it is reaped
// whenever it ends, even after the caller is gone, and `report` is called once, from the event
// loop, when it did not run its command. Fails, saying why, when it cannot start.
Status startWatchedTerminal(const Command& command, const QString& dir, TerminalRuns runs,
    EarlyEndReport report, TerminalWatchTimes times = {});

// The program ends: no watch reports any more and their private folders are removed; the
// terminals run on.
void endTerminalWatches();
// Whether a watch may still report.
bool terminalWatchesPending();

} // namespace tessark::platform
