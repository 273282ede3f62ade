// A whole message of the compiler's usual form skips GMarkup's reading of its text; one that
// arrives in pieces does not. Both ways must give the same events, whatever the message holds,
// and a broken one must break the stream at the same place.

#include "FeedbackParser.h"
#include "StreamFixture.h"

#include <gtest/gtest.h>

using namespace tessark::host;
using namespace tessark::testing;
using namespace std::string_literals;

namespace tessark::host {
void PrintTo(const FeedbackEvent& event, std::ostream* out);
}

namespace {

using Events = std::vector<FeedbackEvent>;

FeedbackEvent line(int level, std::string text)
{
    return { FeedbackEvent::Kind::Message, level, std::move(text), {} };
}

// A broken stream's end. GMarkup's wording names the line it had counted to, which depends on how
// the bytes were cut, so only the kind is compared.
FeedbackEvent broken()
{
    return { FeedbackEvent::Kind::Error, 1, {}, {} };
}

Events withoutErrorTexts(Events events)
{
    for (FeedbackEvent& event : events) {
        if (event.kind == FeedbackEvent::Kind::Error)
            event.text.clear();
    }
    return events;
}

// The events of `bytes` fed at once (whole messages) or a byte at a time (never whole).
Events parse(const std::string& bytes, bool byteByByte)
{
    FeedbackParser parser;
    Events events;
    const std::size_t piece = byteByByte ? 1 : bytes.size();
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
        Events more = parser.feed(std::string_view(bytes).substr(at, piece));
        events.insert(events.end(), more.begin(), more.end());
    }
    Events last = parser.finish();
    events.insert(events.end(), last.begin(), last.end());
    return withoutErrorTexts(events);
}

std::string messages(const std::vector<std::string>& xml)
{
    std::string bytes = header();
    for (const std::string& each : xml)
        bytes += frame(each);
    return bytes;
}

} // namespace

TEST(FeedbackStream, WholeMessagesGiveWhatGMarkupGives)
{
    struct Case {
        const char* name;
        std::vector<std::string> xml;
        Events events;
    };
    const Case cases[] = {
        { "plain lines, cut inside a word",
            { "<message level=\"0\">one\ntw</message>", "<message level=\"0\">o\n</message>" },
            { line(0, "one"), line(0, "two") } },
        { "CR LF and a lone CR", { "<message level=\"1\">dos\r\nmac\rend\n</message>" },
            { line(1, "dos"), line(1, "mac"), line(1, "end") } },
        { "entities and CDATA",
            { "<message level=\"1\">a &amp; b &lt;c&gt; &#233;\n</message>",
                "<message level=\"1\"><![CDATA[<raw>]]>\n</message>" },
            { line(1, "a & b <c> \xC3\xA9"), line(1, "<raw>") } },
        { "a close angle and UTF-8", { "<message level=\"2\">x > y \xE2\x82\xAC\n</message>" },
            { line(2, "x > y \xE2\x82\xAC") } },
        { "an empty text still changes the level",
            { "<message level=\"0\">held</message>", "<message level=\"2\"></message>",
                "<message level=\"2\">warn\n</message>" },
            { line(0, "held"), line(2, "warn") } },
        { "a level out of range and a blank before the angle",
            { "<message level=\"9\">nine\n</message>", "<message level=\"1\" >spaced\n</message>" },
            { line(1, "nine"), line(1, "spaced") } },
        { "inside another element", { "<select><message level=\"2\">in select\n</message></select>" },
            { line(2, "in select") } },
        { "inside a comment that a message before opened",
            { "<!-- open", "<message level=\"1\">hidden\n</message>", "-->" }, {} },
        { "text before it at the root", { "loose ", "<message level=\"1\">shown\n</message>" },
            { line(1, "shown") } },
        { "invalid UTF-8",
            { "<message level=\"1\">before\n</message>", "<message level=\"1\">bad \xC3\x28\n</message>" },
            { line(1, "before"), broken() } },
        // GMarkup ends the text at a NUL byte.
        { "a NUL byte", { "<message level=\"1\">nul \0 here\n</message>"s }, { line(1, "nul ") } },
        { "an unknown entity", { "<message level=\"1\">&bogus;\n</message>" }, { broken() } },
        { "a stray angle", { "<message level=\"1\">a < b\n</message>" }, { line(1, "a "), broken() } },
        { "after the end of the root",
            { "<message level=\"1\">last\n</message>", "</q3map_feedback>",
                "<message level=\"1\">late\n</message>" },
            { line(1, "last"), broken() } },
    };
    for (const Case& c : cases) {
        const std::string bytes = messages(c.xml);
        EXPECT_EQ(parse(bytes, false), c.events) << c.name;
        EXPECT_EQ(parse(bytes, true), c.events) << c.name;
    }
}
