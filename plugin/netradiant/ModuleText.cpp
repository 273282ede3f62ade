/*
 * Holds the module's text and path rules as functions that share no state. Log lines are graded by
 * their opening words and converted to the console's bytes, paths are joined or compared as text,
 * and the build and leak messages are composed here. Only savedMapFile looks at the disk.
 */
#include "ModuleText.h"

#include <glib.h>

namespace tessark::netradiant {

namespace {

bool startsWith(std::string_view text, std::string_view start)
{
    return text.substr(0, start.size()) == start;
}

std::string fileName(const std::string& path)
{
    g_autofree gchar* name = g_path_get_basename(path.c_str());
    return name;
}

} // namespace

// Matching is case-sensitive and only at the very start, so "ERROR: " later in a line leaves it
// Normal.
ConsoleLevel levelOfLogText(std::string_view text)
{
    if (startsWith(text, "TessarkPlugin ERROR: ") || startsWith(text, "ERROR: ")
        || startsWith(text, "Error: ") || startsWith(text, "COM exception raised: "))
        return ConsoleLevel::Error;
    if (startsWith(text, "WARNING: ") || startsWith(text, "Tessark needs reloading"))
        return ConsoleLevel::Warning;
    return ConsoleLevel::Normal;
}

std::string consoleBytes(std::string_view text)
{
    // Text that fails validation is passed on byte for byte. Valid text shrinks where it can: the
    // two bytes C3 A9 become the single byte E9.
    if (!g_utf8_validate_len(text.data(), text.size(), nullptr))
        return std::string(text);
    gsize written = 0;
    g_autofree gchar* latin1 = g_convert_with_fallback(
        text.data(), gssize(text.size()), "ISO-8859-1", "UTF-8", "?", nullptr, &written, nullptr);
    if (!latin1)
        return std::string(text);
    return std::string(latin1, written);
}

std::string gameExecutable(std::string_view enginePath)
{
    return std::string(enginePath) + "quake3.exe";
}

std::string basePath(std::string_view enginePath, std::string_view baseGame)
{
    return std::string(enginePath) + std::string(baseGame);
}

std::optional<std::string> savedMapFile(const char* mapName)
{
    if (!mapName || !g_path_is_absolute(mapName) || !g_file_test(mapName, G_FILE_TEST_IS_REGULAR))
        return std::nullopt;
    return std::string(mapName);
}

std::string buildMapNote(const std::string& mapFile, bool savedNow)
{
    if (savedNow)
        return "Tessark: Build Map saved and built " + fileName(mapFile) + "\n";
    return "Tessark: Build Map compiles " + fileName(mapFile) + " as last saved\n";
}

std::string unsavedMapFailure(const std::string& mapFile)
{
    return "Tessark: " + fileName(mapFile) + " was not saved: Build Map sends nothing\n";
}

std::string unsavedMapRefusal(const char* mapName)
{
    // A null name and an empty one both read as "unnamed.map" in the message.
    const std::string name = mapName && *mapName ? mapName : "unnamed.map";
    return "Tessark: " + name + " has no file to compile yet: save the map first (File > Save as...)\n";
}

bool sameFile(const std::string& a, const std::string& b)
{
    // Canonicalizing works on the text alone, so two symlinked names of one file still differ. A
    // relative path is taken from "/": "maps/a.map" equals "/maps/a.map".
    g_autofree gchar* first = g_canonicalize_filename(a.c_str(), "/");
    g_autofree gchar* second = g_canonicalize_filename(b.c_str(), "/");
    return g_strcmp0(first, second) == 0;
}

std::string pointfileNote(const std::string& pointfile, LeakShown shown)
{
    const std::string start = "Tessark: the leak's path is in " + pointfile;
    switch (shown) {
    case LeakShown::InViews:
        return start + ": shown in the views (File > Pointfile hides it)\n";
    case LeakShown::OtherMap:
        return start + ", beside the map compiled, which is not the open map\n";
    default:
        return start + ": File > Pointfile shows it\n";
    }
}

} // namespace tessark::netradiant
