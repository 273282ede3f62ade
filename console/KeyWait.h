#pragma once

#include <functional>

namespace tessark::console {

// Prints "Press any key to continue . . ." and waits for one key of the console's own input (a
// single key without echo on a terminal, one byte otherwise, or its end).
void pause();

// The same, and while it waits `wake` (when not -1) becoming readable asks `stopWanted`: true
// ends the wait without a key. Returns whether it did.
bool pauseUnlessStopped(int wake, const std::function<bool()>& stopWanted);

} // namespace tessark::console
