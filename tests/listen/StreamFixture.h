#pragma once

#include <string>
#include <string_view>

namespace tessark::testing {

// One message of the compiler's stream: the 4-byte little-endian length, then the XML.
std::string frame(std::string_view xml);
// The stream's opening message.
std::string header();

// The bytes of a stream fixture (tests/listen/streams/NAME.stream). The fixtures are text:
// "#" starts a comment line, an empty line is nothing, every other line is one message whose
// XML is the line after the escapes \n \r \t \\ \xHH; a line starting with "!" is raw bytes
// (same escapes) sent without a length, for broken streams. Throws when the file is missing.
std::string loadStream(const std::string& name);
// The same conversion, for a fixture's text.
std::string streamFromText(std::string_view text);

} // namespace tessark::testing
