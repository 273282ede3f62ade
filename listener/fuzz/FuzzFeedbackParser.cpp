// libFuzzer entry for the compiler's feedback stream: any bytes in any pieces, no crash, and
// what comes out holds the parser's own promises.

#include "FeedbackParser.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace tessark::host;

namespace {

using Events = std::vector<FeedbackEvent>;

void append(Events& to, Events more)
{
    to.insert(to.end(), more.begin(), more.end());
}

Events parse(std::string_view bytes, std::size_t piece)
{
    FeedbackParser parser;
    Events events;
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        append(events, parser.feed(bytes.substr(at, piece)));
    append(events, parser.finish());
    return events;
}

// GMarkup words its own complaints; the rest of an event must not depend on the pieces.
bool sameEvents(const Events& a, const Events& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const bool markupError = a[i].kind == FeedbackEvent::Kind::Error
            && b[i].kind == FeedbackEvent::Kind::Error && a[i].text.rfind("not XML: ", 0) == 0
            && b[i].text.rfind("not XML: ", 0) == 0;
        if (!markupError && !(a[i] == b[i]))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the size of the pieces the rest arrives in.
    const std::size_t piece = std::size_t(data[0]) + 1;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const Events events = parse(bytes, piece);

    // Every stream ends: either well or with exactly one error, as the last event.
    for (std::size_t i = 0; i < events.size(); ++i) {
        const FeedbackEvent& event = events[i];
        switch (event.kind) {
        case FeedbackEvent::Kind::Message:
            if (event.level < 0 || event.level > 3 || event.text.empty()
                || event.text.find('\n') != std::string::npos || event.text.back() == '\r')
                std::abort();
            break;
        case FeedbackEvent::Kind::Polyline:
            for (const FeedbackPoint& point : event.points) {
                if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
                    std::abort();
            }
            break;
        case FeedbackEvent::Kind::Error:
            if (i + 1 != events.size() || event.text.empty())
                std::abort();
            break;
        }
    }
    if (!sameEvents(events, parse(bytes, bytes.size() + 1)))
        std::abort();
    return 0;
}
