#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tessark::plugin {

// Texts from the editor are narrow texts in the system's 8-bit encoding; the bus carries UTF-8.

// An editor text as UTF-8; a null text is the empty text. Bytes that are not valid in the
// encoding become U+FFFD rather than failing the call.
std::string editorToUtf8(const char* text, const char* charset);
std::string editorToUtf8(const char* text);

// A UTF-8 text in the editor's encoding, at most maxBytes bytes, cut between characters.
// Characters the encoding lacks become "?".
std::string utf8ToEditor(std::string_view utf8, std::size_t maxBytes, const char* charset);
std::string utf8ToEditor(std::string_view utf8, std::size_t maxBytes);

} // namespace tessark::plugin
