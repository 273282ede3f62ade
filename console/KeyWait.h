#pragma once

#include <functional>

namespace tessark::console {

// Prints "Press any key to continue . . ." and waits for one key of the console's own input (a
// single key without echo on a terminal, one byte otherwise, or its end). With `onlyOnTerminal`
// an input that is no terminal is not read: the console says that it does not wait.
void pause(bool onlyOnTerminal = false);

// The same, and while it waits `wake` (when not -1) becoming readable asks `stopWanted`: true
// ends the wait without a key. Returns whether it did.
bool pauseUnlessStopped(int wake, const std::function<bool()>& stopWanted, bool onlyOnTerminal = false);

} // namespace tessark::console
