/*
 * Converts text between the editor's 8-bit encoding and the bus's UTF-8. Both directions repair
 * malformed input instead of failing, and an unusable encoding falls back to UTF-8. Towards the
 * editor the result is also held to a byte limit without splitting a character.
 */
#include "TextConvert.h"

#include <glib.h>

#include <vector>

namespace tessark::plugin {

namespace {

bool isUtf8(const char* charset)
{
    return g_ascii_strcasecmp(charset, "UTF-8") == 0 || g_ascii_strcasecmp(charset, "UTF8") == 0;
}

const char* localeCharset()
{
    // The string belongs to GLib and must not be freed.
    const char* charset = nullptr;
    g_get_charset(&charset);
    return charset;
}

// Takes ownership of a GLib buffer: copies it, then frees it.
std::string takeString(gchar* text, gsize length)
{
    std::string result(text, length);
    g_free(text);
    return result;
}

// Converted bytes of the first `length` bytes of utf8, or nothing when the encoding is unknown.
bool convert(std::string_view utf8, std::size_t length, const char* charset, std::string& out)
{
    gsize written = 0;
    gchar* converted = g_convert_with_fallback(
        utf8.data(), gssize(length), charset, "UTF-8", "?", nullptr, &written, nullptr);
    if (!converted)
        return false;
    out = takeString(converted, written);
    return true;
}

} // namespace

std::string editorToUtf8(const char* text, const char* charset)
{
    if (!text)
        return {};
    if (!isUtf8(charset)) {
        gsize written = 0;
        if (gchar* converted = g_convert(text, -1, "UTF-8", charset, nullptr, &written, nullptr))
            return takeString(converted, written);
    }
    // Reached for UTF-8 editors and after a failed conversion: valid UTF-8 passes unchanged,
    // anything else has its bad bytes replaced.
    if (g_utf8_validate(text, -1, nullptr))
        return text;
    gchar* valid = g_utf8_make_valid(text, -1);
    return takeString(valid, std::char_traits<char>::length(valid));
}

std::string editorToUtf8(const char* text)
{
    return editorToUtf8(text, localeCharset());
}

std::string utf8ToEditor(std::string_view utf8, std::size_t maxBytes, const char* charset)
{
    std::string valid;
    if (g_utf8_validate_len(utf8.data(), utf8.size(), nullptr)) {
        valid.assign(utf8);
    } else {
        gchar* made = g_utf8_make_valid(utf8.data(), gssize(utf8.size()));
        valid = takeString(made, std::char_traits<char>::length(made));
    }

    // Byte offset after each character.
    std::vector<std::size_t> ends;
    // For "aé" this stores 1 and 3, as é takes two bytes. The text must be valid here, since the
    // step trusts each lead byte.
    for (const char* p = valid.data(); p < valid.data() + valid.size(); p = g_utf8_next_char(p))
        ends.push_back(std::size_t(g_utf8_next_char(p) - valid.data()));

    auto utf8Prefix = [&](std::size_t chars) { return chars == 0 ? std::size_t(0) : ends[chars - 1]; };

    if (isUtf8(charset)) {
        std::size_t chars = ends.size();
        // With "aé" and a limit of 2, two characters need 3 bytes, so the count drops to one and
        // "a" is returned.
        while (chars > 0 && utf8Prefix(chars) > maxBytes)
            --chars;
        return valid.substr(0, utf8Prefix(chars));
    }

    std::string converted;
    // The recursion ends at once, since "UTF-8" takes the branch above.
    if (!convert(valid, valid.size(), charset, converted))
        return utf8ToEditor(valid, maxBytes, "UTF-8");
    if (converted.size() <= maxBytes)
        return converted;

    // The longest prefix of whole characters whose conversion fits.
    std::size_t low = 0, high = ends.size();
    std::string best;
    while (low < high) {
        // Rounds up so that the range always shrinks: with low 0 and high 1 it tries 1, whereas
        // rounding down would try 0 forever.
        std::size_t mid = (low + high + 1) / 2;
        std::string attempt;
        // Three characters of one byte each with a limit of 2: mid 2 fits and is kept, mid 3 does
        // not, so high becomes 2 and the search ends.
        if (convert(valid, utf8Prefix(mid), charset, attempt) && attempt.size() <= maxBytes) {
            low = mid;
            best = std::move(attempt);
        } else {
            high = mid - 1;
        }
    }
    // Holds the conversion of the first low characters, and stays empty when not even one fits.
    return best;
}

std::string utf8ToEditor(std::string_view utf8, std::size_t maxBytes)
{
    return utf8ToEditor(utf8, maxBytes, localeCharset());
}

} // namespace tessark::plugin
