#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _GMarkupParseContext GMarkupParseContext;

namespace tessark::host {

struct FeedbackPoint {
    double x = 0, y = 0, z = 0;
    bool operator==(const FeedbackPoint&) const = default;
};

struct FeedbackEvent {
    enum class Kind { Message, Polyline, Error };
    Kind kind = Kind::Message;
    int level = 1; // Message: 0 verbose, 1 normal, 2 warning, 3 error
    std::string text; // Message: one line, without its end; Error: what was wrong
    std::vector<FeedbackPoint> points; // Polyline: the leak's path, in order
    bool operator==(const FeedbackEvent&) const = default;
};

// The map compiler's feedback stream, taken as the bytes arrive: messages of a 4-byte
// little-endian length and that many bytes of XML, together one document that opens with
// <q3map_feedback> and is never closed. The XML goes through GMarkup chunk by chunk, so a
// message may end anywhere in the text.
//
// Message texts are joined and cut at their line ends: the compiler flushes its text in pieces
// that may split a word, so each event is one line of its output. A line whose end has not come
// yet is given when the level changes, before a polyline and at the end of the stream.
// Blank lines are left out.
//
// Whatever the stream holds, the parser's memory stays bounded: a line is shown in pieces of at
// most kMaxLineBytes, and a stream that needs more than kMaxPendingBytes for one text, tag or
// comment, nests elements deeper than kMaxDepth or sends an endless leak line is a bad stream.
class FeedbackParser {
public:
    static constexpr std::uint32_t kMaxMessageBytes = 1024 * 1024;
    static constexpr std::size_t kMaxLineBytes = 64 * 1024;
    // A text may go on over several messages: twice the largest.
    static constexpr std::size_t kMaxPendingBytes = 2 * kMaxMessageBytes;
    static constexpr std::size_t kMaxDepth = 64;
    static constexpr std::size_t kMaxPoints = 65536;

    FeedbackParser();
    ~FeedbackParser();
    FeedbackParser(const FeedbackParser&) = delete;
    FeedbackParser& operator=(const FeedbackParser&) = delete;

    // The events completed by `bytes`. After an Error event, or after finish(), the stream is
    // dead: nothing more comes from feed() or finish().
    std::vector<FeedbackEvent> feed(std::string_view bytes);
    // The connection closed: the line still pending, and an Error when the stream was cut short.
    std::vector<FeedbackEvent> finish();

    bool failed() const { return m_failed; }
    // <q3map_feedback> has opened: the bytes are the compiler's stream.
    bool started() const { return m_started; }

    // GMarkup's callbacks, public only for the C side: an error's text, or empty.
    std::string startElement(const char* name, const char** attributeNames, const char** attributeValues);
    std::string endElement();
    std::string text(std::string_view text);
    void passedThrough() { m_progress = true; }

private:
    enum class Node { Root, Message, Polyline, Point, Other };
    struct Open {
        Node node;
        int level;
        std::string name;
    };

    void feedMarkup(std::string_view bytes);
    bool feedPlainMessage(std::string_view xml);
    void addText(int level, std::string_view text);
    void appendToLine(std::string_view piece);
    void flushLine();
    void fail(std::string what);

    GMarkupParseContext* m_markup;
    unsigned char m_length[4] = {};
    unsigned m_lengthFill = 0;
    std::uint32_t m_remaining = 0; // bytes of the current message still to come
    bool m_messageStart = false; // none of them came yet
    bool m_sawBytes = false;
    bool m_started = false; // <q3map_feedback> opened
    bool m_failed = false;
    bool m_finished = false;
    std::string m_ownError; // the callbacks' complaint, which GMarkup passes on
    bool m_progress = false; // a callback came: GMarkup let go of what it held
    std::size_t m_pending = 0; // bytes given to GMarkup since the last callback, about

    std::vector<Open> m_open;
    int m_polylineDepth = 0;
    std::vector<FeedbackPoint> m_points;
    std::string m_pointText;
    int m_lineLevel = 1;
    std::string m_line;

    std::vector<FeedbackEvent> m_events; // collected during one call
};

// The longest UTF-8 letter.
constexpr std::size_t kMaxLetterBytes = 4;

// Where to cut `bytes` for a piece of at most `limit` bytes: before the UTF-8 letter that would
// cross the limit, or that `bytes` ends inside of, so that the letter stays whole in the next
// piece. Bytes that are no letter are cut at the limit all the same; never 0 while there are
// bytes and a limit.
std::size_t letterCut(std::string_view bytes, std::size_t limit);

// Parses a <point> text: three decimal numbers separated by blanks, optionally in parentheses
// ("-64 128 32", "(-64.000000 128.000000 32.000000)"). False for anything else.
bool parsePoint(std::string_view text, FeedbackPoint& point);

} // namespace tessark::host
