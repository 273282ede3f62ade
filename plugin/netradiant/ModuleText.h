#pragma once

// What the NetRadiant-custom module says and hands over, without the editor: pure, so that it is
// tested alone.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

// The edits of the map, as far as the editor's undo system shows them to a plug-in: it tells
// when a command begins, also one that then changes nothing; such a command leaves no step on
// the undo stack. Times are wall-clock microseconds.
class EditLog {
public:
    // A map was loaded or the history cleared.
    void cleared();
    // A command begins with `undoSteps` steps on the stack.
    void began(long long now, std::size_t undoSteps);
    // An undo or a redo: the map changed.
    void stepped(long long now);
    // When the map last changed, with `undoSteps` steps on the stack now.
    std::optional<long long> changedAt(std::size_t undoSteps);

private:
    void settle(std::size_t undoSteps);

    std::optional<long long> m_changedAt;
    std::optional<std::pair<long long, std::size_t>> m_pending; // a begun command: when, steps before
};

// Whether the map changed in the editor after its file was last written, as far as the module
// can tell: `changedAt` is the wall-clock time (microseconds) of the last edit it saw.
enum class SaveState { Unknown, Saved, Unsaved };
SaveState saveState(const std::string& mapFile, std::optional<long long> changedAt);

// The one line every "Build Map" shows: the build compiles the file, not the editor's state.
std::string buildMapNote(const std::string& mapFile, SaveState state);
// Why "Build Map" sends nothing for a map without a file.
std::string unsavedMapRefusal(const char* mapName);
// How the user sees the leak that the pointfile holds.
std::string pointfileNote(const std::string& pointfile);

} // namespace tessark::netradiant
