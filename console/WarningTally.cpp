/*
 * Sorts compiler output into a fixed set of warning kinds, keeping a count and one example for
 * each. addLine() tests a line from the most specific pattern to the most general and the first
 * match decides, so a line is counted at most once. Lines that match nothing are ignored. The name
 * and hint functions turn a kind into text for the user.
 */
#include "WarningTally.h"

namespace tessark::console {

namespace {

// substr() clamps to the text's length, so a text shorter than the head simply compares unequal.
bool startsWith(std::string_view s, std::string_view head)
{
    return s.substr(0, head.size()) == head;
}

bool contains(std::string_view s, std::string_view part)
{
    return s.find(part) != std::string_view::npos;
}

// Setting bit 0x20 folds ASCII case: 'S' (0x53) and 's' (0x73) both give 0x73. The bound adds to i
// rather than subtracting from s.size(), which would wrap around when the part is longer than the
// text.
bool containsNoCase(std::string_view s, std::string_view part)
{
    for (size_t i = 0; i + part.size() <= s.size(); ++i) {
        size_t k = 0;
        while (k < part.size() && (s[i + k] | 0x20) == (part[k] | 0x20))
            ++k;
        if (k == part.size())
            return true;
    }
    return false;
}

// The result is a view into the caller's text and lives no longer than that does.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// "Entity 3, Brush 12: ..." as both compilers name a map's entity and brush.
bool namesEntityAndBrush(std::string_view line)
{
    if (!startsWith(line, "Entity "))
        return false;
    const size_t brush = line.find(", Brush ");
    return brush != std::string_view::npos && line.find(':', brush) != std::string_view::npos;
}

} // namespace

// The kind's value is the index into m_groups, so a new kind needs a larger array. The example is
// copied into a string because the line is only a view.
void WarningTally::count(WarningKind kind, std::string_view example)
{
    WarningGroup& group = m_groups[size_t(kind)];
    group.kind = kind;
    if (group.count++ == 0)
        group.example = std::string(trimmed(example));
}

void WarningTally::addLine(std::string_view line)
{
    line = trimmed(line);
    if (line.empty())
        return;
    // q3map2: "******* leaked *******"; mbspc: "ERROR: **** leaked ****".
    if (contains(line, "* leaked *")) {
        count(WarningKind::Leak, line);
        return;
    }
    // Comes before the WARNING: test, since these lines start with "Entity" and would be dropped
    // there.
    if (namesEntityAndBrush(line)) {
        if (contains(line, "Entity leaked")) {
            // This line tells where a leak is, so it adds nothing to the count. After a "leaked"
            // banner, "Entity 3, Brush 12: Entity leaked" leaves the count at 1 and takes the
            // banner's place as the example; further such lines change nothing.
            WarningGroup& leak = m_groups[size_t(WarningKind::Leak)];
            if (!m_leakNamed && leak.count > 0)
                leak.example = std::string(line);
            m_leakNamed = true;
            return;
        }
        count(WarningKind::EntityOrBrush, line);
        return;
    }
    // A passed limit is recognised by the constant's name, with or without a WARNING: head.
    if (contains(line, "MAX_MAP_")) {
        count(WarningKind::Overflow, line);
        return;
    }
    if (!startsWith(line, "WARNING:"))
        return;
    // Tested before the entity and brush words, so a missing shader reported together with a brush
    // still counts as a missing texture.
    if (containsNoCase(line, "couldn't find image") || containsNoCase(line, "couldn't find shader")
        || containsNoCase(line, "shader not found"))
        count(WarningKind::MissingTexture, line);
    else if (containsNoCase(line, "entity") || containsNoCase(line, "brush"))
        count(WarningKind::EntityOrBrush, line);
    else
        count(WarningKind::Other, line);
}

// The array is indexed by kind, so walking it gives the enum's order. The groups are copies and do
// not follow later lines.
std::vector<WarningGroup> WarningTally::groups() const
{
    std::vector<WarningGroup> seen;
    for (const WarningGroup& group : m_groups)
        if (group.count > 0)
            seen.push_back(group);
    return seen;
}

// The views point to string literals, so callers may keep them. Other leaves the switch and gets
// the closing return, as in warningHint().
std::string_view warningName(WarningKind kind)
{
    switch (kind) {
    case WarningKind::MissingTexture:
        return "textures or shaders not found";
    case WarningKind::Leak:
        return "the map leaks";
    case WarningKind::EntityOrBrush:
        return "entity and brush errors";
    case WarningKind::Overflow:
        return "limits of the map format passed";
    case WarningKind::Other:
        break;
    }
    return "other warnings";
}

std::string_view warningHint(WarningKind kind)
{
    switch (kind) {
    case WarningKind::MissingTexture:
        return "put them where the compiler looks: the game data folder (\"Game data\" in the paths "
               "dialog) or the mod folder (tick fs_game in the game dialog and name the mod)";
    case WarningKind::Leak:
        return "load the pointfile in the editor to follow its line to the hole, and turn on Stop at a "
               "Failing Stage so that VIS and LIGHT do not run on a leaking map";
    case WarningKind::EntityOrBrush:
        return "select the entity and brush by the numbers given in the editor and fix or remove them";
    case WarningKind::Overflow:
        return "the map has more of what the name says than the game can load: simplify it or split it";
    case WarningKind::Other:
        break;
    }
    return "read them in the compiler's output (View junk.txt when the output is logged)";
}

} // namespace tessark::console
