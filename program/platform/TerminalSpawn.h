#pragma once

// Starting a terminal off the event loop's thread: posix_spawn returns only once the child has
// begun its program, which on a busy machine waits for a processor, and a click must not wait.

#include "common/Result.h"
#include "platform/PrivateFolder.h"
#include "platform/Terminal.h"

#include <QString>

#include <functional>
#include <memory>
#include <sys/types.h>

namespace tessark::platform {

// In the terminal's private folder: what it printed, and the file the console makes once it began.
inline const QString kTerminalOutputName = QStringLiteral("output");
inline const QString kConsoleMarkerName = QStringLiteral("begun");

struct SpawnedTerminal {
    pid_t pid = 0;
    std::unique_ptr<PrivateFolder> folder;
};
// The terminal started, or why it could not be.
using SpawnDone = std::function<void(Result<std::shared_ptr<SpawnedTerminal>> started)>;

// Makes the terminal's private folder and starts `command` in `dir` in a session of its own, its
// input /dev/null, its output and errors in the folder, its environment the caller's, read now,
// with `markerVariable` naming the folder's marker. The work runs on a thread that starts
// terminals one after another; `started` is called from the event loop. Terminals asked for
// before the application ends are still started.
void spawnInBackground(
    const Command& command, const QString& dir, const char* markerVariable, SpawnDone started);
// Waits for the starts still under way and calls their `started` now.
void finishBackgroundSpawns();

} // namespace tessark::platform
