#pragma once

// How the store keeps the build profiles: Vantrel writes them, the editor module reads their
// names at the editor's start. Plain C++, so that both sides (one with Qt, one without) share it.

namespace tessark::profiles {

// The profiles sit in sections "Profile1", "Profile2" …, in the user's order; the name is a value
// (a section or key name could not hold every character).
inline constexpr const char* kSectionPrefix = "Profile";
inline constexpr const char* kNameKey = "Name";
// A shipped profile the user deleted: its name and this mark, "True".
inline constexpr const char* kDeletedKey = "Deleted";

// The shipped profiles, in the order they are offered. A section with one of these names holds
// the user's own version of it, or its deletion.
inline constexpr const char* kShippedNames[] = { "Quick test", "Final", "Final + bot file", "Entities only" };

// The editor's command list separates its entries with this character, so no name holds it.
inline constexpr char kMenuSeparator = ';';

} // namespace tessark::profiles
