#pragma once

#include <string_view>

namespace tessark::host {

// The editor console and the host's own report lines: standard output, byte for byte, flushed
// at once so that a driving program sees each text as it happens.
void writeOut(std::string_view text);

} // namespace tessark::host
