#pragma once

// What the NetRadiant-custom module says and hands over, without the editor: pure, so that it is
// tested alone.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tessark::netradiant {

// The editor's three console streams.
enum class ConsoleLevel { Normal, Warning, Error };

// The core's log lines keep their classic texts; their start tells warnings and errors apart.
ConsoleLevel levelOfLogText(std::string_view text);
// The console shows each byte as a Latin-1 character: UTF-8 text is converted ("?" for what
// Latin-1 lacks); anything that is not UTF-8 goes as it is.
std::string consoleBytes(std::string_view text);

// The game executable as Vantrel expects it: the engine path (with its "/") and "quake3.exe".
std::string gameExecutable(std::string_view enginePath);
// The classic "basepath": the engine path followed by the base game's folder.
std::string basePath(std::string_view enginePath, std::string_view baseGame);

// The editor's map as a file the compiler can read: its full path, or nothing for a map that
// was never saved ("unnamed.map") or whose file is missing.
std::optional<std::string> savedMapFile(const char* mapName);

// The one line every "Build Map" shows once the map is saved: `savedNow` when the module saved it.
std::string buildMapNote(const std::string& mapFile, bool savedNow);
// Why "Build Map" sends nothing when the editor could not save the map.
std::string unsavedMapFailure(const std::string& mapFile);
// Why "Build Map" sends nothing for a map without a file.
std::string unsavedMapRefusal(const char* mapName);
// Whether two paths name one file, as far as their text tells ("//", "." and ".." aside).
bool sameFile(const std::string& a, const std::string& b);

// The line for a leak's pointfile: shown in the views, to be shown with the editor's command, or
// beside another map than the open one.
enum class LeakShown { InViews, NotShown, OtherMap };
std::string pointfileNote(const std::string& pointfile, LeakShown shown);

} // namespace tessark::netradiant
