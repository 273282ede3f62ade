// The compiler's feedback stream, bytes in and events out, without sockets.

#include "FeedbackParser.h"
#include "Pointfile.h"
#include "StreamFixture.h"

#include <gtest/gtest.h>

#include <optional>

#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count: its allocator is not glibc's. (GCC ships no header for it.)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace tessark::host;
using namespace tessark::testing;

namespace tessark::host {

// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// FeedbackEvent; a failed comparison of event lists then prints the events as words. A polyline
// shows only its number of points, so two that differ only in their coordinates print the same.
void PrintTo(const FeedbackEvent& event, std::ostream* out)
{
    // There is no default label, so a compiler with switch warnings on points out a kind that is
    // added later and not printed here.
    switch (event.kind) {
    case FeedbackEvent::Kind::Message:
        *out << "Message(" << event.level << ", \"" << event.text << "\")";
        break;
    case FeedbackEvent::Kind::Polyline:
        *out << "Polyline(" << event.points.size() << " points)";
        break;
    case FeedbackEvent::Kind::Error:
        *out << "Error(\"" << event.text << "\")";
        break;
    }
}

} // namespace tessark::host

namespace {

using Events = std::vector<FeedbackEvent>;

FeedbackEvent line(int level, std::string text)
{
    return { FeedbackEvent::Kind::Message, level, std::move(text), {} };
}

// Level 1 and an empty text go with the points in the expected event. PrintTo shows neither, so
// look at them too when two polylines print alike but compare unequal.
FeedbackEvent polyline(std::vector<FeedbackPoint> points)
{
    return { FeedbackEvent::Kind::Polyline, 1, {}, std::move(points) };
}

// `more` is taken by value so that the list a feed returns moves in, and its texts and points move
// on into `to` without being copied.
void append(Events& to, Events more)
{
    to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// Everything the parser makes of `bytes`, fed in pieces of `piece` bytes (0: all at once).
Events parse(const std::string& bytes, std::size_t piece = 0)
{
    FeedbackParser parser;
    Events events;
    // One more than the size keeps the step above zero even for no bytes. Ten bytes become one
    // feed with a step of 11; an empty string skips the loop, so the parser sees finish() and no
    // feed at all.
    if (piece == 0)
        piece = bytes.size() + 1;
    // substr stops at the end of the bytes, so the last piece may be short: 10 bytes in pieces of
    // 4 go in as 4, 4 and 2.
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        append(events, parser.feed(std::string_view(bytes).substr(at, piece)));
    // The end has events of its own: a last line without a line end comes out here, and so do the
    // errors about a stream that stops too early.
    append(events, parser.finish());
    return events;
}

// The same, split once at `at`.
Events parseSplit(const std::string& bytes, std::size_t at)
{
    // Both halves go to one parser, which has to carry a half-read length, tag, letter or line
    // from the first feed over to the second.
    FeedbackParser parser;
    Events events = parser.feed(std::string_view(bytes).substr(0, at));
    append(events, parser.feed(std::string_view(bytes).substr(at)));
    append(events, parser.finish());
    return events;
}

// Puts each message into a frame of its own behind the header. The root element stays open unless
// one of the messages closes it, and the parser has to take both as a sound end.
std::string stream(const std::vector<std::string>& messages)
{
    std::string bytes = header();
    for (const std::string& xml : messages)
        bytes += frame(xml);
    return bytes;
}

// Writes a length by hand, lowest byte first, for streams whose length does not match what
// follows. 1048577 is 0x100001 and gives the bytes 01 00 10 00. The initializer list keeps the
// zero bytes, at which a C string would end.
std::string le32(std::uint32_t value)
{
    return { char(value & 0xFF), char(value >> 8 & 0xFF), char(value >> 16 & 0xFF), char(value >> 24) };
}

} // namespace

// The expected events are the same for three ways of arrival: everything at once, one byte at a
// time, and two parts split at each inner position. Where the network cuts the bytes must not show
// in the result.
TEST(FeedbackStream, FixtureStreamsGiveTheCompilersLinesHoweverTheBytesArrive)
{
    struct Case {
        const char* fixture;
        Events events;
    };
    const Case cases[] = {
        { "normal",
            { line(1, "---- q3map ----"), line(0, "entering scripts/base.shader"),
                line(1, "--- FloodEntities ---"), line(1, "      4 flooded leafs"),
                line(1, "--- FixTJunctions ---"), line(1, "Writing /games/q3/baseq3/maps/dm1.bsp"),
                line(1, "   2 seconds elapsed") } },
        { "warning",
            { line(1, "--- LoadMapFile ---"),
                line(2, "WARNING: Couldn't find image for shader textures/base_wall/missing"),
                line(2, "Entity 0, Brush 12: mirrored plane"), line(1, "Writing dm1.bsp") } },
        { "error",
            { line(1, "--- LoadMapFile ---"), line(3, "************ ERROR ************"),
                line(3, "MAX_MAP_BRUSHES (4096) exceeded") } },
        { "leak",
            { line(1, "--- FloodEntities ---"), line(1, "**** leaked ****"),
                polyline({ { -64, 128, 32 }, { 0, 128, 32 }, { 512.5, -16, 24.25 } }),
                line(1, "--- FloodAreas ---") } },
    };
    for (const Case& c : cases) {
        const std::string bytes = loadStream(c.fixture);
        EXPECT_EQ(parse(bytes), c.events) << c.fixture;
        EXPECT_EQ(parse(bytes, 1), c.events) << c.fixture << " byte by byte";
        // From 1 to size - 1, so neither part is empty. ASSERT leaves the test at the first bad
        // split; a parser that fails at one position would often fail at hundreds more and bury
        // the useful line.
        for (std::size_t at = 1; at < bytes.size(); ++at)
            ASSERT_EQ(parseSplit(bytes, at), c.events) << c.fixture << " split at " << at;
    }
}

// Text of one level is collected across messages until a line end, a change of level, a polyline
// or the end of the stream closes the line. The rows also show that the frames carry one XML
// document: an element may open in one frame and close in a later one.
TEST(FeedbackStream, MessagesAreJoinedAndCutAtTheirLineEnds)
{
    struct Case {
        const char* name;
        std::vector<std::string> messages;
        Events events;
    };
    // Expected lines lose the CR before their LF, and blank lines are dropped, but spaces stay:
    // "a\r\n\r\n\n b \r\n" gives "a" and " b ". A missing level, or one outside the known ones,
    // becomes 1; the row with 22 catches a reader that looks at the first digit only and takes it
    // for 2.
    const Case cases[] = {
        { "several lines in one message", { "<message level=\"1\">one\ntwo\nthree\n</message>" },
            { line(1, "one"), line(1, "two"), line(1, "three") } },
        { "a line in three pieces",
            { "<message level=\"2\">WARN</message>", "<message level=\"2\">ING: a</message>",
                "<message level=\"2\">b\n</message>" },
            { line(2, "WARNING: ab") } },
        { "a level change ends the line",
            { "<message level=\"1\">Writing</message>", "<message level=\"3\">bad\n</message>" },
            { line(1, "Writing"), line(3, "bad") } },
        { "the last line needs no end", { "<message level=\"1\">done</message>" }, { line(1, "done") } },
        { "CR LF and blank lines", { "<message level=\"1\">a\r\n\r\n\n b \r\n</message>" },
            { line(1, "a"), line(1, " b ") } },
        { "entities and characters", { "<message level=\"1\">&lt;&amp;&gt;&quot;&#233;\xC3\xA4\n</message>" },
            { line(1, "<&>\"\xC3\xA9\xC3\xA4") } },
        { "CDATA", { "<message level=\"1\"><![CDATA[<raw>]]>\n</message>" }, { line(1, "<raw>") } },
        { "verbose keeps its level", { "<message level=\"0\">v\n</message>" }, { line(0, "v") } },
        { "other levels are normal",
            { "<message level=\"7\">a\n</message>", "<message>b\n</message>",
                "<message level=\"-1\">c\n</message>", "<message level=\"22\">d\n</message>" },
            { line(1, "a"), line(1, "b"), line(1, "c"), line(1, "d") } },
        { "geometry text is not for the console",
            { "<select><brush><point>1 2 3</point></brush>",
                "<message level=\"3\">in select\n</message></select>",
                "<winding>0 0 0 1 1 1</winding><point>(4 5 6)</point>" },
            { line(3, "in select") } },
        { "text between elements", { "stray text <message level=\"1\">x\n</message> more" },
            { line(1, "x") } },
        { "a polyline ends the pending line",
            { "<message level=\"1\">lea</message>", "<polyline><point>1 2 3</point></polyline>",
                "<message level=\"1\">ked\n</message>" },
            { line(1, "lea"), polyline({ { 1, 2, 3 } }), line(1, "ked") } },
        { "points as written",
            { "<polyline><point> -64 128 32 </point><point>( 1.5e2\t-0.25 7 )</point>"
              "<point>\n(0 0 0)\n</point></polyline>" },
            { polyline({ { -64, 128, 32 }, { 150, -0.25, 7 }, { 0, 0, 0 } }) } },
        { "an empty polyline", { "<polyline></polyline>" }, { polyline({}) } },
        { "two polylines",
            { "<polyline><point>1 1 1</point></polyline>", "<polyline><point>2 2 2</point></polyline>" },
            { polyline({ { 1, 1, 1 } }), polyline({ { 2, 2, 2 } }) } },
        { "empty messages of the stream", { "", "<message level=\"1\">a\n</message>", "" },
            { line(1, "a") } },
        { "a closed document", { "<message level=\"1\">a\n</message></q3map_feedback>", "\n " },
            { line(1, "a") } },
        { "comments and instructions", { "<!-- note --><?pi x?><message level=\"1\">a<!-- -->b\n</message>" },
            { line(1, "ab") } },
    };
    for (const Case& c : cases) {
        const std::string bytes = stream(c.messages);
        EXPECT_EQ(parse(bytes), c.events) << c.name;
        EXPECT_EQ(parse(bytes, 1), c.events) << c.name << " byte by byte";
    }

    // The bound is inclusive: a message of exactly 1 MiB is taken, its long line shown in pieces.
    const std::string open = "<message level=\"1\">", close = "\n</message>";
    // The tags count towards the bound: 1048576 less 19 bytes of opening tag and 11 of line end
    // and closing tag leaves 1048546 letters. One letter more would make the message too long and
    // turn the whole result into an error.
    const std::string big(FeedbackParser::kMaxMessageBytes - open.size() - close.size(), 'x');
    Events pieces;
    // The pieces are full lines up to the last, which holds the rest. The loop stops at the end of
    // the text, so no empty piece is expected.
    for (std::size_t at = 0; at < big.size(); at += FeedbackParser::kMaxLineBytes)
        pieces.push_back(line(1, big.substr(at, FeedbackParser::kMaxLineBytes)));
    // Pieces of 64 KiB spread the message over at least 17 feeds, so its text has to be put
    // together across them before the cuts are compared.
    EXPECT_EQ(parse(stream({ open + big + close }), 65536), pieces);
}

TEST(FeedbackStream, LongLinesAreCutBetweenLetters)
{
    const std::size_t limit = FeedbackParser::kMaxLineBytes;
    const std::string message = "<message level=\"1\">";
    // Each letter starts at every offset around the limit; the text comes in one message, or in
    // two split just before the letter, so that the cut falls at the second text's start.
    for (const std::string letter : { "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80" }) {
        // For a 2-byte letter `at` runs from limit - 3 to limit: the letter ends one byte before
        // the limit, ends right at it, lies across it, and starts at it. Longer letters get more
        // of the offsets that lie across.
        for (std::size_t at = limit - letter.size() - 1; at <= limit; ++at) {
            const std::string before(at, 'a'), after = letter + "zz";
            // The letter's first byte past the limit, or the letter whole before it: cut at the
            // limit; else just before the letter.
            const std::size_t cut = at + letter.size() <= limit ? limit : at;
            // Even at the smallest offset the two z make the text limit + 1 bytes long, so there
            // is a second line in every round and `expected` can hold exactly two.
            const std::string text = before + after;
            const Events expected { line(1, text.substr(0, cut)), line(1, text.substr(cut)) };
            const std::string whole = stream({ message + text + "\n</message>" });
            // The first message has no line end, so its text is still pending when the letter
            // arrives. The cut must then be worked out over both texts together, and the result is
            // the same as for one message.
            const std::string split
                = stream({ message + before + "</message>", message + after + "\n</message>" });
            const std::string name = std::to_string(letter.size()) + "-byte letter at " + std::to_string(at);
            EXPECT_EQ(parse(whole), expected) << name;
            EXPECT_EQ(parse(split), expected) << name << " in two texts";
        }
    }
}

// letterCut tells how many bytes to take from the front. It steps back from the limit when a
// letter would be torn, and stays at the limit when the bytes there belong to no valid letter.
TEST(FeedbackStream, CutsFallBetweenLettersWhereverTheTextEnds)
{
    // The parser's cut on its own, at a small limit: texts may end inside a letter, and bytes that
    // are no UTF-8 (GMarkup lets none through) must still be cut for the loop to end.
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t limit;
        // Zero is expected for the empty text alone. For other bytes a zero would leave the
        // caller's loop with the same text again and no end.
        std::size_t cut;
    };
    // With "abcde" and a 2-byte letter at limit 6, the letter fills bytes 5 and 6, so the cut
    // falls back to 5. A 4-byte letter at limit 3 is cut at 3, since stepping back would give 0.
    // Twelve lead bytes E2 give 5, because the one at index 5 opens a letter that does not fit; FF
    // and C0 open none, so there the limit stands.
    const Case cases[] = {
        { "ASCII", "abcdefgh", 6, 6 },
        { "a 2-byte letter across the limit", "abcde\xC3\xA9", 6, 5 },
        { "a 2-byte letter ending at the limit", "abcd\xC3\xA9z", 6, 6 },
        { "a 3-byte letter across the limit by one", "abcd\xE2\x82\xAC", 6, 4 },
        { "a 4-byte letter across the limit by three", "abcde\xF0\x9F\x98\x80", 6, 5 },
        { "a 4-byte letter ending at the limit", "ab\xF0\x9F\x98\x80z", 6, 6 },
        { "the text ends after a lead byte", "abcdef\xC3", 7, 6 },
        { "the text ends inside a 4-byte letter", "abcdef\xF0\x9F\x98", 9, 6 },
        { "a text shorter than the limit ending inside a letter", "ab\xE2\x82", 10, 2 },
        { "a letter longer than the limit", "\xF0\x9F\x98\x80", 3, 3 },
        { "continuation bytes only", std::string(12, '\x80'), 6, 6 },
        { "bytes that start no letter", std::string(12, '\xFF'), 6, 6 },
        { "an overlong lead", "abcde\xC0\x80", 6, 6 },
        { "lead bytes only", std::string(12, '\xE2'), 6, 5 },
        { "nothing", "", 6, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(letterCut(c.bytes, c.limit), c.cut) << c.name;
}

namespace {

// Bytes the program holds on its heap now.
std::size_t heldBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    // glibc counts large blocks, which it maps on their own, in hblkhd and not in uordblks. A big
    // buffer could be missed without the sum.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

// A stream that opens with `first` and goes on with frames of `repeated` until it holds `size`
// bytes after the opening.
std::string endless(const std::string& first, const std::string& repeated, std::size_t size)
{
    // The header and the first frame count towards `size`, and the result may pass it by less than
    // one frame, as only whole frames are added.
    std::string bytes = header() + frame(first);
    const std::string one = frame(repeated);
    while (bytes.size() < size)
        bytes += one;
    return bytes;
}

} // namespace

// Whatever a compiler (or anything else on the port) sends, the parser holds a few MiB at most,
// and nothing once it is gone.
TEST(FeedbackStream, MemoryStaysBoundedWhateverTheStreamHolds)
{
    // The stream is three times the bound, so a parser that keeps what it has read fails the test
    // clearly, while its fixed buffers have room.
    constexpr std::size_t kSize = 24 << 20;
    constexpr std::size_t kBound = 8 << 20;
    // The repeated bodies stay below the 1048576 bytes allowed for one message: 1000000 here,
    // 800000 for the nested elements and for the points. Otherwise the length check would refuse
    // them first, and the limits on text, depth and points would go untested.
    const std::string xs(1000000, 'x');
    std::string select;
    for (int i = 0; i < 100000; ++i)
        select += "<select>";
    // One frame holds 40000 points, under the limit of 65536, and two hold 80000. The error
    // therefore depends on the count being kept from one message to the next.
    std::string points;
    for (int i = 0; i < 40000; ++i)
        points += "<point>1 2 3</point>";
    const std::string longLine = "<message level=\"1\">" + std::string(60000, 'y') + "</message>";
    const struct Case {
        const char* name;
        std::string bytes;
        std::string error; // empty: the stream is sound
    } cases[] = {
        { "a line that never ends, over many messages", endless(longLine, longLine, kSize), "" },
        { "one text that never ends", endless("<message level=\"1\">", xs, kSize),
            "over 2097152 bytes without the end of a text, tag or comment" },
        { "a tag that never ends", endless("<message level=\"", xs, kSize),
            "over 2097152 bytes without the end of a text, tag or comment" },
        { "a comment that never ends", endless("<!--", xs, kSize),
            "over 2097152 bytes without the end of a text, tag or comment" },
        { "3 million nested elements", endless(select, select, kSize),
            "elements nested deeper than 64 levels" },
        { "a leak line that never ends", endless("<polyline>", points, kSize),
            "a leak line of more than 65536 points" },
    };
    for (const Case& c : cases) {
        // Taken after all the streams are built, so their many megabytes are part of the baseline
        // and only what this case adds is measured.
        const std::size_t before = heldBytes();
        std::size_t peak = 0, lines = 0, text = 0, longest = 0;
        std::string error;
        {
            // The inner block ends the parser's life before the heap is measured again below;
            // without it the check that everything is given back would count a parser still alive.
            FeedbackParser parser;
            const auto take = [&](const Events& events) {
                for (const FeedbackEvent& e : events) {
                    if (e.kind == FeedbackEvent::Kind::Error)
                        error = e.text;
                    if (e.kind != FeedbackEvent::Kind::Message)
                        continue;
                    ++lines;
                    text += e.text.size();
                    longest = std::max(longest, e.text.size());
                }
                // Measured while the events of the last feed are still alive, so they count as
                // well. The min keeps the unsigned difference from wrapping: if the heap fell from
                // 100 to 90, the result is 0 and not a huge number.
                peak = std::max(peak, heldBytes() - std::min(before, heldBytes()));
            };
            // The feeds go on after an error, so a failed parser must not start to collect the
            // rest of the stream either.
            for (std::size_t at = 0; at < c.bytes.size(); at += 16384)
                take(parser.feed(std::string_view(c.bytes).substr(at, 16384)));
            take(parser.finish());
        }
        EXPECT_LT(peak, kBound) << c.name;
        EXPECT_LT(heldBytes(), before + 65536) << c.name << ": given back when the stream is gone";
        EXPECT_EQ(error, c.error) << c.name;
        if (c.error.empty()) {
            EXPECT_LE(longest, FeedbackParser::kMaxLineBytes) << c.name;
            // The sound case has the same frame first and repeated, so the stream after the header
            // divides evenly into frames of 60000 letters. An equal total shows that no letter is
            // lost or doubled where the endless line is cut.
            EXPECT_EQ(text, (c.bytes.size() - header().size()) / frame(longLine).size() * 60000) << c.name;
            // The stream holds about 420 frames, so this many lines shows that the text is handed
            // on along the way.
            EXPECT_GT(lines, 300u) << c.name;
        }
    }
}

// Whatever was complete before the fault is still delivered, then one error comes last, with the
// same events for bytes in one piece and one by one.
TEST(FeedbackStream, BrokenStreamsEndWithOneError)
{
    const std::string message = frame("<message level=\"1\">before\n</message>");
    struct Case {
        const char* name;
        std::string bytes;
        Events before; // what still comes ahead of the error
        // Only the start of the text is compared. After "not XML: " come the XML reader's own
        // words, which the test leaves open.
        std::string error;
    };
    // The numbers follow from the bytes: the cut message announces 40 and brings 19 for the tag
    // and 3 for "cut", so 18 are missing, and "cut" is not shown as a line. The two huge lengths
    // are refused from the length alone. Strings with zero bytes are given their size, as they
    // would otherwise end at the first zero.
    const Case cases[] = {
        { "a length over 1 MiB",
            header() + message + le32(FeedbackParser::kMaxMessageBytes + 1) + "<message>",
            { line(1, "before") }, "a message of 1048577 bytes, over the bound of 1048576" },
        { "a huge length", header() + le32(0xFFFFFFFF), {},
            "a message of 4294967295 bytes, over the bound of 1048576" },
        { "a cut message", header() + message + le32(40) + "<message level=\"1\">cut", { line(1, "before") },
            "the stream ends 18 bytes before the end of its message" },
        { "a cut length", header() + message + std::string("\x05\x00", 2), { line(1, "before") },
            "the stream ends inside a message's length" },
        { "not XML", frame("hello, editor"), {}, "not XML: " },
        { "binary bytes", frame(std::string("\x00\x01\xFF\x7F", 4)), {}, "not XML: " },
        { "a stray closing tag", header() + message + frame("</message>"), { line(1, "before") },
            "not XML: " },
        { "bytes that are not UTF-8", header() + frame("<message level=\"1\">caf\xE9\n</message>"), {},
            "not XML: " },
        { "an unknown entity", header() + frame("<message level=\"1\">&nbsp;</message>"), {}, "not XML: " },
        { "another document", frame("<?xml version=\"1.0\"?><html>"), {},
            "the stream opens with <html>, not <q3map_feedback>" },
        { "content after the end", header() + frame("</q3map_feedback><message level=\"1\">x</message>"), {},
            "<message> after the end of <q3map_feedback>" },
        { "text after the end", header() + frame("</q3map_feedback> x"), {}, "not XML: " },
        { "ends inside a message", header() + message + frame("<message level=\"1\">half"),
            { line(1, "before") }, "the stream ends inside <message>" },
        { "ends inside a tag", header() + frame("<messa"), {}, "the stream ends inside a tag" },
        { "nothing at all", "", {}, "the connection closed without a word" },
        { "only the declaration", frame("<?xml version=\"1.0\"?>"), {},
            "the stream ends before <q3map_feedback>" },
        { "a point of two numbers", header() + frame("<polyline><point>1 2</point></polyline>"), {},
            "a leak point that is not three numbers: \"1 2\"" },
        { "a point of words", header() + frame("<polyline><point>(a b c)</point></polyline>"), {},
            "a leak point that is not three numbers: \"(a b c)\"" },
    };
    for (const Case& c : cases) {
        for (std::size_t piece : { std::size_t(0), std::size_t(1) }) {
            const Events events = parse(c.bytes, piece);
            // Must come before the lines below: back() and end() - 1 are undefined on an empty
            // list.
            ASSERT_FALSE(events.empty()) << c.name;
            EXPECT_EQ(Events(events.begin(), events.end() - 1), c.before) << c.name << " piece " << piece;
            EXPECT_EQ(events.back().kind, FeedbackEvent::Kind::Error) << c.name << " piece " << piece;
            // rfind with position 0 looks at the start only, so a result of 0 means that the text
            // begins with the expected words.
            EXPECT_EQ(events.back().text.rfind(c.error, 0), 0u) << c.name << ": " << events.back().text;
        }
    }

    // A dead stream stays dead: nothing from later bytes or from the end.
    FeedbackParser parser;
    // The junk comes without a header and is a complete frame, so the error has to come from this
    // feed and not wait for the end.
    EXPECT_EQ(parser.feed(frame("junk")).size(), 1u);
    EXPECT_TRUE(parser.failed());
    EXPECT_TRUE(parser.feed(header() + message).empty());
    EXPECT_TRUE(parser.finish().empty());
}

// Three plain decimal numbers with white space between them, in a pair of parentheses or in none.
// Exponents and a bare leading point are read; a plus sign, hex, inf, nan and a number too large
// for the type are refused.
TEST(FeedbackStream, PointsReadOnlyAsThreeNumbers)
{
    struct Case {
        const char* text;
        bool ok;
        FeedbackPoint point;
    };
    const Case cases[] = {
        { "-64 128 32", true, { -64, 128, 32 } },
        { "(-64.000000 128.000000 32.000000)", true, { -64, 128, 32 } },
        { "  ( 1e3 -2.5E-1 .5 )\n", true, { 1000, -0.25, 0.5 } },
        { "1 2", false, {} },
        { "1 2 3 4", false, {} },
        { "1,2,3", false, {} },
        { "1 2 3)", false, {} },
        { "(1 2 3", false, {} },
        { "+1 2 3", false, {} },
        { "0x10 2 3", false, {} },
        { "inf 2 3", false, {} },
        { "nan 2 3", false, {} },
        { "1e999 2 3", false, {} },
        { "", false, {} },
        { "()", false, {} },
    };
    for (const Case& c : cases) {
        // No readable row expects 7, so a call that returns true without setting the coordinates
        // is caught. After a refusal the contents are not checked, and callers should not count on
        // them.
        FeedbackPoint point { 7, 7, 7 };
        EXPECT_EQ(parsePoint(c.text, point), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(point, c.point) << c.text;
        }
    }
}

// The pointfile follows the map the compiler says it loads, whatever map the editor has open.
TEST(FeedbackStream, ThePointfileIsNamedForTheMapTheCompilerEnters)
{
    // A line counts only if it starts with "entering" and names an absolute path to a map or
    // region file with a name before the ending. The ending may be in capitals, and spaces in the
    // path belong to it.
    const std::pair<const char*, std::optional<std::string>> lines[] = {
        { "entering /games/q3/baseq3/maps/boxleak.map", "/games/q3/baseq3/maps/boxleak.lin" },
        { "entering /games/Quake 3 \xC3\x84/maps/my map.v2.map",
            "/games/Quake 3 \xC3\x84/maps/my map.v2.lin" },
        { "entering /games/q3/baseq3/maps/DM1.MAP", "/games/q3/baseq3/maps/DM1.lin" },
        // A region build compiles the map's region file.
        { "entering /games/q3/baseq3/maps/dm1.reg", "/games/q3/baseq3/maps/dm1.lin" },
        // The shader scripts it enters with -v, and other files.
        { "entering scripts/base.shader", std::nullopt },
        { "entering /games/q3/baseq3/scripts/base.shader", std::nullopt },
        { "entering /games/q3/baseq3/maps/.map", std::nullopt },
        // A relative path would be the compiler's folder's, which the editor does not know.
        { "entering maps/dm1.map", std::nullopt },
        { "Loading /games/q3/baseq3/maps/dm1.bsp", std::nullopt },
        { "Writing /games/q3/baseq3/maps/dm1.bsp", std::nullopt },
        { "  entering /games/q3/baseq3/maps/dm1.map", std::nullopt },
        { "entering", std::nullopt },
    };
    for (const auto& [line, pointfile] : lines) {
        const std::optional<std::string> map = compiledMap(line);
        // The two functions are tested in a row, as the path of the one is the input of the other;
        // a line that names no map must stop before pointfilePath.
        EXPECT_EQ(map ? std::optional(pointfilePath(*map)) : std::nullopt, pointfile) << line;
    }
}

TEST(FeedbackStream, PointfileSitsBesideTheMap)
{
    // Only the last ending of the file name is replaced: "my map.v2.map" keeps ".v2". A dot in a
    // folder's name or at the start of the file name is no ending, so there ".lin" is added. Bytes
    // that are not UTF-8 pass through unchanged.
    const std::pair<const char*, const char*> paths[] = {
        { "/games/q3/baseq3/maps/dm1.map", "/games/q3/baseq3/maps/dm1.lin" },
        { "/maps/my map.v2.map", "/maps/my map.v2.lin" },
        { "/maps.d/dm1", "/maps.d/dm1.lin" },
        { "/maps/.hidden", "/maps/.hidden.lin" },
        { "dm1.map", "dm1.lin" },
        { "/maps/\xE4.map", "/maps/\xE4.lin" },
    };
    for (const auto& [map, pointfile] : paths)
        EXPECT_EQ(pointfilePath(map), pointfile) << map;

    // Numbers are written in the shortest form that reads back as the same double, so 0.1 stays
    // "0.1" and a third needs 16 digits. Negative zero keeps its sign, and the last point has a
    // line end too.
    EXPECT_EQ(pointfileText({ { -64, 128, 32 }, { 0.1, -0.0, 1e20 }, { 512.5, 1.0 / 3, -16 } }),
        "-64 128 32\n0.1 -0 1e+20\n512.5 0.3333333333333333 -16\n");
    EXPECT_EQ(pointfileText({}), "");
}
