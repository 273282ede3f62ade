/*
 * Finds the map path in a line of compiler output, derives the .lin path beside that map and
 * formats leak points as text.
 */
#include "Pointfile.h"

#include <glib.h>

#include <charconv>
#include <cstring>

namespace tessark::host {

std::optional<std::string> compiledMap(std::string_view line)
{
    constexpr std::string_view kEntering = "entering ";
    if (!line.starts_with(kEntering))
        return std::nullopt;
    const std::string path(line.substr(kEntering.size()));
    const char* dot = std::strrchr(path.c_str(), '.');
    const bool mapFile
        = dot && (g_ascii_strcasecmp(dot, ".map") == 0 || g_ascii_strcasecmp(dot, ".reg") == 0);
    // The absolute check must precede dot[-1]: after a leading '/' every dot has a byte before it.
    // "/maps/.map" is refused, as nothing names the map.
    if (!mapFile || !g_path_is_absolute(path.c_str()) || dot[-1] == '/')
        return std::nullopt;
    return path;
}

std::string pointfilePath(const std::string& mapPath)
{
    const std::size_t slash = mapPath.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // The last dot may belong to a directory: in "/maps/a.b/c" it is at 7, before the name at 10,
    // so ".lin" is only appended.
    const std::size_t dot = mapPath.rfind('.');
    // A leading dot names a hidden file; it starts no extension.
    const bool hasExtension = dot != std::string::npos && dot > nameStart;
    return mapPath.substr(0, hasExtension ? dot : mapPath.size()) + ".lin";
}

std::string pointfileText(const std::vector<FeedbackPoint>& points)
{
    std::string text;
    char number[64];
    for (const FeedbackPoint& point : points) {
        for (double value : { point.x, point.y, point.z }) {
            // 64 bytes hold any double in its shortest form.
            text.append(number, std::to_chars(number, number + sizeof number, value).ptr);
            text += ' ';
        }
        // The blank after the third number becomes the line end, as in "-64 128 32".
        text.back() = '\n';
    }
    return text;
}

} // namespace tessark::host
