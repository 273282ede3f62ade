#pragma once

// The real map compiler and bot-file compiler for tests, and a small game folder for them.

#include <optional>
#include <string>

namespace tessark::testing {

// $TESSARK_Q3MAP2 / $TESSARK_MBSPC, else ../shared/realtools/ beside the source tree, else
// q3map2 / mbspc on PATH; nothing when none is there or the tool cannot run here.
std::optional<std::string> realQ3map2();
std::optional<std::string> realMbspc();
// Why a test of the real tools is skipped.
std::string missingToolReason(const char* tool);

enum class TestMap {
    Sealed, // a closed room with a light and a player start
    Leaking, // the same room with one wall missing
    SyntaxError // a brush that never closes
};

// The map text, its walls textured with "tessark/wall".
std::string testMapText(TestMap map);

// Writes baseq3/textures/tessark/wall.tga (a small solid image) under `gameFolder`.
void writeTestTexture(const std::string& gameFolder);

// The BSP's report from "q3map2 -info": its lightmap count and visibility size (-1 when absent).
struct BspReport {
    int lightmaps = -1;
    long visibility = -1;
    std::string text;
};
BspReport bspReport(const std::string& q3map2, const std::string& bsp);

} // namespace tessark::testing
