#pragma once

#include "ListenTable.h"

#include <chrono>

namespace tessark::console {

enum class ListenWait {
    Listening, // seen listening, possibly at the first look
    TimedOut, // nothing listened within the time allowed
    CannotTell, // neither /proc/net/tcp nor /proc/net/tcp6 could be read
};

// Looks at the kernel's listening sockets until one of `target` is among them or `limit` has
// passed, every few milliseconds. It never connects.
ListenWait waitUntilListening(const ConnectTarget& target, std::chrono::milliseconds limit);

} // namespace tessark::console
