#pragma once

// What the console tells about a running build: the terminal draws it, and another receiver
// (a window showing the build) can take the same events.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessark::console {

enum class Stage { Bsp, Vis, Light, Vlight, BotFile, Game, Other };

// "BSP", "VIS", "LIGHT", "VLIGHT", "bot file", "game"; "" for Other (its program's name is shown).
std::string_view stageName(Stage stage);

struct LineStart {
    std::size_t number = 0; // in the script file, counting every line
    Stage stage = Stage::Other;
    std::string label; // what the line is called: the stage's name, or its program's file name
    std::string program; // the line's first word
    std::string map; // the map or .bsp the line works on, "" when none
};

enum class LineStatus {
    Done, // exited with 0
    Failed, // could not start, exited with another status, was ended by a signal, lost output
};

struct LineEnd {
    std::size_t number = 0;
    LineStatus status = LineStatus::Done;
    int exitStatus = 0; // as the console reports it: 127 not started, 128+N a signal
    std::chrono::milliseconds elapsed { 0 };
};

enum class WarningKind { MissingTexture, Leak, EntityOrBrush, Overflow, Other };

struct WarningGroup {
    WarningKind kind = WarningKind::Other;
    std::size_t count = 0;
    std::string example; // the first line of the kind, as the compiler printed it
};

// The built map as its .bsp says, counted as "q3map2 -info" counts.
struct MapFigures {
    long drawSurfaces = 0;
    long lightmaps = 0;
    long brushes = 0;
    long entities = 0;
    std::uint64_t bytes = 0; // the file's size
};

struct LineRecord {
    LineStart start;
    LineEnd end;
    std::string error; // the compiler's own words for a fatal error, "" when it gave none
};

// A figure or a stage's time against the same map's last build.
struct Change {
    std::string what; // "draw surfaces", "LIGHT"
    std::string before;
    std::string after;
};

struct BuildResult {
    std::vector<LineRecord> lines; // the command lines that ran, in order
    bool stopped = false; // a failing line ended the script
    bool stoppedByUser = false; // the user stopped it (in Vantrel)
    std::vector<WarningGroup> warnings; // by kind, in the order of WarningKind; empty kinds left out
    std::string bsp; // the map file the build made, "" when no map stage ran
    std::string pointfile; // the leak's .lin file when the build left one
    std::optional<MapFigures> figures;
    bool builtBefore = false; // the map's last build is known: `changes` against it
    std::vector<Change> changes;
};

class BuildEvents {
public:
    virtual ~BuildEvents() = default;
    virtual void lineBegan(const LineStart& line) = 0;
    // The compiler's current phase as it names it ("LightWorld", "PassagePortalFlow (1364)").
    virtual void phaseBegan(std::string_view phase) = 0;
    // 0 to 100 within the current phase.
    virtual void percentChanged(int percent) = 0;
    virtual void lineEnded(const LineEnd& line) = 0;
    virtual void buildEnded(const BuildResult& result) = 0;
};

} // namespace tessark::console
