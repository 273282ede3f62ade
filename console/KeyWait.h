#pragma once

namespace tessark::console {

// Prints "Press any key to continue . . ." and waits for one key of the console's own input (a
// single key without echo on a terminal, one byte otherwise, or its end).
void pause();

} // namespace tessark::console
