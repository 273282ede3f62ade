#include "ModuleText.h"

#include <glib.h>
#include <glib/gstdio.h>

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

void EditLog::cleared()
{
    m_changedAt.reset();
    m_pending.reset();
}

void EditLog::began(long long now, std::size_t undoSteps)
{
    settle(undoSteps);
    m_pending = std::make_pair(now, undoSteps);
}

void EditLog::stepped(long long now)
{
    m_pending.reset();
    m_changedAt = now;
}

std::optional<long long> EditLog::changedAt(std::size_t undoSteps)
{
    settle(undoSteps);
    return m_changedAt;
}

// A command that changed something left a step more than it found (a full stack drops its
// oldest step before the command begins).
void EditLog::settle(std::size_t undoSteps)
{
    if (m_pending && undoSteps > m_pending->second)
        m_changedAt = m_pending->first;
    m_pending.reset();
}

SaveState saveState(const std::string& mapFile, std::optional<long long> changedAt)
{
    GStatBuf info;
    if (g_stat(mapFile.c_str(), &info) != 0)
        return SaveState::Unknown;
    if (!changedAt)
        return SaveState::Saved;
    const long long writtenAt = (long long)info.st_mtim.tv_sec * G_USEC_PER_SEC + info.st_mtim.tv_nsec / 1000;
    return *changedAt > writtenAt ? SaveState::Unsaved : SaveState::Saved;
}

std::string buildMapNote(const std::string& mapFile, SaveState state)
{
    const std::string name = fileName(mapFile);
    if (state == SaveState::Unsaved)
        return "Tessark: " + name
            + " has unsaved changes: Build Map compiles it as last saved (File > Save first)\n";
    return "Tessark: Build Map compiles " + name + " as last saved\n";
}

std::string unsavedMapRefusal(const char* mapName)
{
    const std::string name = mapName && *mapName ? mapName : "unnamed.map";
    return "Tessark: " + name + " has no file to compile yet: save the map first (File > Save as...)\n";
}

std::string pointfileNote(const std::string& pointfile)
{
    return "Tessark: the leak's path is in " + pointfile + ": File > Pointfile shows it\n";
}

} // namespace tessark::netradiant
