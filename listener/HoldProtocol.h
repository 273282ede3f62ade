#pragma once

// The console's side of the listener's build (docs/listen.md): vantrel-console connects to the
// listener, sends kHoldGreeting and keeps the connection open while the script runs the lines
// between its compile stages, so that a pause does not end the build. Before it closes the
// connection it sends kNoMoreStages once no later line streams to the listener; a connection
// that closes without it (a console that was ended) leaves the listener to its own wait.
// No compiler stream can start with the greeting: its first four bytes would be a message length
// over 1 MiB. Plain C++: the console links no GLib.

#include <string_view>

namespace tessark::hold {

inline constexpr std::string_view kHoldGreeting = "vantrel-console hold\n";
inline constexpr std::string_view kNoMoreStages = "no more stages\n";
// Said instead when the user stopped the build: no more stages follow either.
inline constexpr std::string_view kStoppedByUser = "stopped by the user\n";

} // namespace tessark::hold
