/*
 * Classifies a script line purely by comparing its words as text, so no file or program is
 * touched. describeLine picks the map, gathers the game and stage flags, then ranks them, and
 * bspOf can later derive the .bsp path from the map it kept. Comparisons use lowercased copies,
 * while the stored program and map keep the script's spelling.
 */
#include "LineStage.h"

#include <algorithm>

namespace tessark::console {

namespace {

std::string lower(std::string_view s)
{
    std::string out(s);
    std::transform(
        out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

std::string fileName(const std::string& path)
{
    // Both separators count whatever the platform, so "C:\tools\bspc.exe" and "/opt/bspc" both
    // give the bare name.
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool endsWith(std::string_view s, std::string_view tail)
{
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool isBotCompiler(const std::string& program)
{
    std::string name = lower(fileName(program));
    // The suffixes are tried in turn on what is left, so "bspc.x86_64.exe" loses ".exe", then
    // ".x86_64", and matches "bspc".
    for (const char* suffix : { ".exe", ".x86_64", ".x86" })
        if (endsWith(name, suffix))
            name.resize(name.size() - std::string_view(suffix).size());
    return name == "bspc" || name == "mbspc";
}

} // namespace

std::string_view stageName(Stage stage)
{
    switch (stage) {
    case Stage::Bsp:
        return "BSP";
    case Stage::Vis:
        return "VIS";
    case Stage::Light:
        return "LIGHT";
    case Stage::Vlight:
        return "VLIGHT";
    case Stage::BotFile:
        return "bot file";
    case Stage::Game:
        return "game";
    case Stage::Other:
        break;
    }
    return "";
}

LineStart describeLine(std::size_t number, const std::vector<std::string>& words)
{
    LineStart line;
    line.number = number;
    if (words.empty())
        return line;
    line.program = words.front();
    // The map is the last argument that names one; the compilers take it last.
    for (auto word = words.rbegin(); word + 1 != words.rend(); ++word) {
        const std::string name = lower(*word);
        if (endsWith(name, ".map") || endsWith(name, ".bsp")) {
            line.map = *word;
            break;
        }
    }
    bool game = false;
    std::optional<Stage> flagged;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string word = lower(words[i]);
        if (word == "+map" || word == "+devmap")
            game = true;
        // The first stage flag on the line wins; the loop still runs on because a later "+map"
        // makes the line a game.
        if (flagged)
            continue;
        if (word == "-bsp")
            flagged = Stage::Bsp;
        else if (word == "-vis")
            flagged = Stage::Vis;
        else if (word == "-light")
            flagged = Stage::Light;
        else if (word == "-vlight")
            flagged = Stage::Vlight;
    }
    // The order is the ranking: the bot compiler's name beats "+map", which beats a stage flag,
    // and the .map ending decides only when none of these applied.
    if (isBotCompiler(line.program))
        line.stage = Stage::BotFile;
    else if (game)
        line.stage = Stage::Game;
    else if (flagged)
        line.stage = *flagged;
    else if (endsWith(lower(line.map), ".map"))
        line.stage = Stage::Bsp;
    line.label = line.stage == Stage::Other ? fileName(line.program) : std::string(stageName(line.stage));
    // A map found above is dropped here, so only map stages and the bot file carry one.
    if (line.stage == Stage::Game || line.stage == Stage::Other)
        line.map.clear();
    return line;
}

std::string bspOf(const LineStart& line)
{
    // describeLine stores only names ending in ".map" or ".bsp", both four characters, so cutting
    // four removes the extension; the check covers a line without a map.
    if (line.map.size() < 4)
        return {};
    return line.map.substr(0, line.map.size() - 4) + ".bsp";
}

} // namespace tessark::console
