#pragma once

// How vantrel-console reads a script line: the few rules of the Windows console that Vantrel's
// scripts rely on, on raw bytes (the scripts are in the 8-bit local encoding).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessark::console {

enum class LineKind {
    Empty, // nothing but blanks: skipped
    Pause, // "pause", any case, arguments ignored
    Command, // a program and its arguments (possibly no words: only a redirection)
    Invalid, // cannot run; `error` says why
};

struct Redirect {
    std::string file;
    bool append = false; // ">>" rather than ">"

    bool operator==(const Redirect&) const = default;
};

struct ParsedLine {
    LineKind kind = LineKind::Empty;
    std::vector<std::string> words; // quotes removed; words[0] is the program
    std::optional<Redirect> redirect; // of standard output; the last one on the line counts
    std::string error;

    bool operator==(const ParsedLine&) const = default;
};

// The longest line a script may hold; it also bounds the words of a line, and so what parsing
// it takes. Vantrel's longest lines are a few hundred bytes.
constexpr size_t maxLineBytes = size_t(1) << 20;

// Blanks (space, tab) separate words; double quotes group and are dropped, "" is an empty word,
// an unterminated quote runs to the end of the line. Outside quotes ">" or ">>" takes the next
// word as the output file. No other character is special: no escapes, variables or wildcards.
// A line holding a NUL byte is Invalid: no argument can carry it.
ParsedLine parseLine(std::string_view line);

// The lines of a script, ended by CR LF, LF or a CR alone; a last line without an end counts too.
std::vector<std::string_view> splitScriptLines(std::string_view text);

} // namespace tessark::console
