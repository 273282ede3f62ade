/*
 * Counts what a built map holds from its lump lengths, except for the entities, whose text has to
 * be scanned. Both the path form and the whole-bytes form end in the three-argument bspFigures and
 * differ in how their reader fetches that text. The magic, the version and the lump bounds are
 * checked first, so a reader is asked only for a range inside the file size it was given.
 */
#include "BspFigures.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>

namespace tessark::console {

namespace {

// The lumps counted, with the size of one record in the file.
enum Lump { Entities = 0, Brushes = 8, DrawSurfaces = 13, Lightmaps = 14, LumpCount = 17 };
constexpr long brushBytes = 12;
constexpr long surfaceBytes = 104;
constexpr long lightmapBytes = 128 * 128 * 3;
// Magic and version, then four bytes of offset and four of length per lump: 8 + 17 * 8 = 144.
constexpr size_t headerBytes = 8 + LumpCount * 8;

std::uint32_t little32(const char* p)
{
    // Read as unsigned, since a negative char would spread its sign over the higher bytes.
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16
        | std::uint32_t(b[3]) << 24;
}

// The entities as the compiler parses them: each "{ ... }" at the top, quoted text skipped.
long countEntities(std::string_view text)
{
    long count = 0;
    int depth = 0;
    bool quoted = false;
    // Only the step from depth 0 to 1 counts, so "{ { } }" is one entity, and a brace inside a
    // quoted value changes nothing.
    for (const char c : text) {
        if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == '{' && depth++ == 0)
            ++count;
        else if (c == '}' && depth > 0)
            --depth;
        else if (c == '\0')
            break;
    }
    return count;
}

} // namespace

std::optional<MapFigures> bspFigures(std::string_view file)
{
    return bspFigures(file, file.size(), [&](std::uint64_t offset, std::uint64_t length) {
        return std::string(file.substr(size_t(offset), size_t(length)));
    });
}

std::optional<MapFigures> bspFigures(std::string_view header, std::uint64_t fileBytes,
    const std::function<std::optional<std::string>(std::uint64_t, std::uint64_t)>& read)
{
    if (header.size() < headerBytes || header.substr(0, 4) != "IBSP" || little32(header.data() + 4) != 46)
        return std::nullopt;
    std::uint64_t lengths[LumpCount];
    for (size_t i = 0; i < LumpCount; ++i) {
        const std::uint64_t offset = little32(header.data() + 8 + i * 8);
        lengths[i] = little32(header.data() + 12 + i * 8);
        // Both values come from 32 bits, so their sum cannot wrap in 64.
        if (offset + lengths[i] > fileBytes)
            return std::nullopt;
    }
    const std::optional<std::string> entities
        = read(little32(header.data() + 8 + Entities * 8), lengths[Entities]);
    if (!entities)
        return std::nullopt;
    MapFigures figures;
    // The division drops a partial record at the end: 1050 bytes are 10 surfaces.
    figures.drawSurfaces = long(lengths[DrawSurfaces]) / surfaceBytes;
    figures.lightmaps = long(lengths[Lightmaps]) / lightmapBytes;
    figures.brushes = long(lengths[Brushes]) / brushBytes;
    figures.entities = countEntities(*entities);
    figures.bytes = fileBytes;
    return figures;
}

std::optional<MapFigures> readBspFigures(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return std::nullopt;
    // The stream was opened at its end, so the position is the size. A failed tellg gives -1,
    // which the header check below refuses.
    const std::streamoff size = in.tellg();
    std::string header(headerBytes, '\0');
    in.seekg(0);
    if (size < std::streamoff(headerBytes) || !in.read(header.data(), headerBytes))
        return std::nullopt;
    return bspFigures(header, std::uint64_t(size),
        [&](std::uint64_t offset, std::uint64_t length) -> std::optional<std::string> {
            // The text of the entities; a map's is a few hundred kilobytes at most.
            if (length > (std::uint64_t(64) << 20))
                return std::nullopt;
            std::string text(size_t(length), '\0');
            in.seekg(std::streamoff(offset));
            if (!in.read(text.data(), std::streamsize(length)))
                return std::nullopt;
            return text;
        });
}

} // namespace tessark::console
