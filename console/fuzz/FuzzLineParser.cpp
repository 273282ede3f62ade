// libFuzzer entry for the script line parser: any bytes, no crash, and what comes out holds
// the parser's own promises.

#include "LineParser.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tessark::console;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const std::string_view line : splitScriptLines(text)) {
        if (line.find('\n') != std::string_view::npos)
            std::abort();
        const ParsedLine parsed = parseLine(line);
        switch (parsed.kind) {
        case LineKind::Empty:
        case LineKind::Pause:
            if (!parsed.words.empty() || parsed.redirect || !parsed.error.empty())
                std::abort();
            break;
        case LineKind::Invalid:
            if (parsed.error.empty() || !parsed.words.empty())
                std::abort();
            break;
        case LineKind::Command:
            if (!parsed.error.empty() || (parsed.words.empty() && !parsed.redirect))
                std::abort();
            if (parsed.redirect && parsed.redirect->file.empty())
                std::abort();
            // Quotes never survive into a word; every byte of a word comes from the line.
            for (const std::string& word : parsed.words) {
                if (word.find('"') != std::string::npos || word.size() > line.size())
                    std::abort();
            }
            break;
        }
        // Parsing is a pure function of the line.
        if (!(parseLine(line) == parsed))
            std::abort();
    }
    return 0;
}
