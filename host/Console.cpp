/*
 * Writes the given bytes, NULs included, and flushes standard output.
 */
#include "Console.h"

#include <cstdio>

namespace tessark::host {

void writeOut(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

} // namespace tessark::host
