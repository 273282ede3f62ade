#pragma once

// The name Vantrel owns on the session bus while it runs. Plain C++, for every side that looks
// for it.

namespace tessark::bus {

inline constexpr const char* kVantrelService = "net.tessark.Vantrel";

} // namespace tessark::bus
