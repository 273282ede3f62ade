#include "FeedbackParser.h"

#include <glib.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace tessark::host {

namespace {

constexpr char kRoot[] = "q3map_feedback";

FeedbackParser& parserOf(gpointer data)
{
    return *static_cast<FeedbackParser*>(data);
}

// The parser's methods return an empty string for success. Any other text becomes a GError, which
// makes GMarkup stop and the parse call return false.
void setError(GError** error, const std::string& what)
{
    if (!what.empty())
        g_set_error_literal(error, G_MARKUP_ERROR, G_MARKUP_ERROR_INVALID_CONTENT, what.c_str());
}

void onStart(GMarkupParseContext*, const gchar* name, const gchar** attributeNames,
    const gchar** attributeValues, gpointer data, GError** error)
{
    setError(error, parserOf(data).startElement(name, attributeNames, attributeValues));
}

void onEnd(GMarkupParseContext*, const gchar*, gpointer data, GError** error)
{
    setError(error, parserOf(data).endElement());
}

void onText(GMarkupParseContext*, const gchar* text, gsize length, gpointer data, GError** error)
{
    setError(error, parserOf(data).text(std::string_view(text, length)));
}

// Comments and the like: nothing to show, but GMarkup let go of them.
void onPassthrough(GMarkupParseContext*, const gchar*, gsize, gpointer data, GError**)
{
    parserOf(data).passedThrough();
}

// The last entry, the error callback, is not needed: feedMarkup() and finish() see a failure in
// the parse call's result.
const GMarkupParser kCallbacks = { onStart, onEnd, onText, onPassthrough, nullptr };

// GMarkup holds a text, tag or comment until its end: it is given the stream in slices, and the
// bytes of slices without a callback are counted.
constexpr std::size_t kSlice = 4096;

// In UTF-8 the bytes after a letter's first have the form 10xxxxxx.
bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The levels the compiler sends; anything else is shown as normal text.
int levelOf(const char** names, const char** values)
{
    // The names end with a null pointer and the values run parallel to them. "2" gives 2, while
    // "12" or "x" falls back to 1.
    for (; *names; ++names, ++values) {
        if (std::strcmp(*names, "level") == 0) {
            const char* value = *values;
            return value[0] >= '0' && value[0] <= '3' && value[1] == '\0' ? value[0] - '0' : 1;
        }
    }
    return 1;
}

// Eight bytes a step: the compiler's text is nearly always ASCII.
bool isAscii(std::string_view text)
{
    std::uint64_t high = 0;
    std::size_t at = 0;
    for (std::uint64_t word; at + sizeof word <= text.size(); at += sizeof word) {
        std::memcpy(&word, text.data() + at, sizeof word);
        high |= word;
    }
    for (; at < text.size(); ++at)
        high |= static_cast<unsigned char>(text[at]);
    return (high & 0x8080808080808080ull) == 0;
}

// Text that GMarkup gives unchanged: no markup, entity, carriage return or NUL, valid UTF-8.
// memchr scans far faster than a loop over the bytes.
bool isPlainText(std::string_view text)
{
    for (const char special : { '<', '&', '\r', '\0' }) {
        if (std::memchr(text.data(), special, text.size()))
            return false;
    }
    return isAscii(text) || g_utf8_validate(text.data(), gssize(text.size()), nullptr);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

FeedbackParser::FeedbackParser()
    // CDATA in a message is its text like any other.
    : m_markup(g_markup_parse_context_new(&kCallbacks, G_MARKUP_TREAT_CDATA_AS_TEXT, this, nullptr))
{
}

FeedbackParser::~FeedbackParser()
{
    g_markup_parse_context_free(m_markup);
}

std::vector<FeedbackEvent> FeedbackParser::feed(std::string_view bytes)
{
    m_events.clear();
    if (m_finished)
        return {};
    if (!bytes.empty())
        m_sawBytes = true;
    while (!bytes.empty() && !m_failed) {
        if (m_remaining == 0) {
            const std::size_t take = std::min<std::size_t>(4 - m_lengthFill, bytes.size());
            std::memcpy(m_length + m_lengthFill, bytes.data(), take);
            m_lengthFill += unsigned(take);
            bytes.remove_prefix(take);
            if (m_lengthFill < 4)
                break;
            m_lengthFill = 0;
            const std::uint32_t length = std::uint32_t(m_length[0]) | std::uint32_t(m_length[1]) << 8
                | std::uint32_t(m_length[2]) << 16 | std::uint32_t(m_length[3]) << 24;
            if (length > kMaxMessageBytes)
                fail("a message of " + std::to_string(length) + " bytes, over the bound of "
                    + std::to_string(kMaxMessageBytes));
            m_remaining = length;
            m_messageStart = true;
        } else {
            const std::size_t take = std::min<std::size_t>(m_remaining, bytes.size());
            const bool whole = m_messageStart && take == m_remaining;
            m_messageStart = false;
            m_remaining -= std::uint32_t(take);
            if (!whole || !feedPlainMessage(bytes.substr(0, take)))
                feedMarkup(bytes.substr(0, take));
            bytes.remove_prefix(take);
        }
    }
    return std::move(m_events);
}

// The checks go from the outer framing to the markup inside, and the first that applies names the
// fault. After a failure, or on a second call, there is nothing more to report.
std::vector<FeedbackEvent> FeedbackParser::finish()
{
    m_events.clear();
    if (m_failed || m_finished)
        return {};
    m_finished = true;
    if (m_lengthFill > 0) {
        fail("the stream ends inside a message's length");
    } else if (m_remaining > 0) {
        fail("the stream ends " + std::to_string(m_remaining) + " bytes before the end of its message");
    } else if (!m_sawBytes) {
        fail("the connection closed without a word");
    } else if (!m_started) {
        fail("the stream ends before <q3map_feedback>");
    } else if (m_open.size() > 1) {
        // The root alone may still be open at a normal end; anything deeper was cut off.
        fail("the stream ends inside <" + m_open.back().name + ">");
    } else {
        // The compiler never closes the document; closing it here shows whether the stream
        // stopped in the middle of a tag.
        GError* error = nullptr;
        // If the stream closed the root itself, no closing tag is added. If it stopped inside a
        // tag such as "<mess", the added text makes that tag invalid and the parse fails.
        const bool whole
            = (m_open.empty() || g_markup_parse_context_parse(m_markup, "</q3map_feedback>", -1, &error))
            && g_markup_parse_context_end_parse(m_markup, &error);
        g_clear_error(&error);
        if (whole)
            flushLine();
        else
            fail("the stream ends inside a tag");
    }
    return std::move(m_events);
}

void FeedbackParser::feedMarkup(std::string_view bytes)
{
    while (!bytes.empty() && !m_failed) {
        const std::string_view slice = bytes.substr(0, kSlice);
        bytes.remove_prefix(slice.size());
        m_progress = false;
        GError* error = nullptr;
        if (!g_markup_parse_context_parse(m_markup, slice.data(), gssize(slice.size()), &error)) {
            // m_ownError holds the reason when one of the parser's own checks stopped GMarkup;
            // otherwise the markup itself was at fault.
            fail(m_ownError.empty() ? std::string("not XML: ") + error->message : m_ownError);
            g_error_free(error);
            return;
        }
        // Any callback during the slice resets the count. A comment running on through three full
        // slices without one brings it to 12288.
        m_pending = m_progress ? 0 : m_pending + slice.size();
        if (m_pending > kMaxPendingBytes)
            fail("over " + std::to_string(kMaxPendingBytes)
                + " bytes without the end of a text, tag or comment");
    }
}

// The compiler's usual message, <message level="N">TEXT</message> whose text needs no unescaping
// or line-end normalising: GMarkup reads only its tags, and the text goes to text() whole, as
// GMarkup would give it. False when the message is of another form; then nothing was fed.
bool FeedbackParser::feedPlainMessage(std::string_view xml)
{
    constexpr std::string_view kOpen = "<message level=\"";
    constexpr std::string_view kOpenEnd = "\">";
    constexpr std::string_view kClose = "</message>";
    constexpr std::size_t kOpenLength = kOpen.size() + 1 + kOpenEnd.size();
    if (xml.size() < kOpenLength + kClose.size() || !xml.starts_with(kOpen)
        || xml.substr(kOpen.size() + 1, kOpenEnd.size()) != kOpenEnd || !xml.ends_with(kClose))
        return false;
    const std::string_view body = xml.substr(kOpenLength, xml.size() - kOpenLength - kClose.size());
    if (!isPlainText(body))
        return false;
    const std::size_t depth = m_open.size();
    feedMarkup(xml.substr(0, kOpenLength));
    // The message opened at its tag's last byte: GMarkup now waits for its text, which is given
    // here instead. Anything else (the bytes went into a comment, say) takes the usual way.
    if (!m_failed && m_open.size() == depth + 1 && m_open.back().node == Node::Message) {
        text(body);
        feedMarkup(kClose);
    } else {
        feedMarkup(xml.substr(kOpenLength));
    }
    return true;
}

// Checks an element's place and remembers it in m_open. The depth bound comes first and applies to
// every element, so m_open cannot grow without limit.
std::string FeedbackParser::startElement(
    const char* name, const char** attributeNames, const char** attributeValues)
{
    m_progress = true;
    if (m_open.size() >= kMaxDepth)
        return m_ownError = "elements nested deeper than " + std::to_string(kMaxDepth) + " levels";
    if (!m_started) {
        if (std::strcmp(name, kRoot) != 0)
            return m_ownError = std::string("the stream opens with <") + name + ">, not <" + kRoot + ">";
        m_started = true;
        m_open.push_back({ Node::Root, 1, name });
        return {};
    }
    // The root was seen before but is no longer open, so the document is already complete.
    if (m_open.empty())
        return m_ownError = std::string("<") + name + "> after the end of <" + kRoot + ">";
    if (std::strcmp(name, "message") == 0) {
        m_open.push_back({ Node::Message, levelOf(attributeNames, attributeValues), name });
    } else if (std::strcmp(name, "polyline") == 0) {
        // Nested polylines count as one: the outermost clears the points at its start and sends
        // them at its end.
        if (m_polylineDepth++ == 0)
            m_points.clear();
        m_open.push_back({ Node::Polyline, 1, name });
    } else if (std::strcmp(name, "point") == 0) {
        m_pointText.clear();
        m_open.push_back({ Node::Point, 1, name });
    } else {
        // <select>, <winding>, <brush> and the rest: their text is not for the console.
        m_open.push_back({ Node::Other, 1, name });
    }
    return {};
}

// GMarkup reports an end only for a matching start, so m_open has an entry to take here. A point
// outside a polyline is dropped.
std::string FeedbackParser::endElement()
{
    m_progress = true;
    const Open closed = std::move(m_open.back());
    m_open.pop_back();
    if (closed.node == Node::Point && m_polylineDepth > 0) {
        FeedbackPoint point;
        if (!parsePoint(m_pointText, point))
            return m_ownError = "a leak point that is not three numbers: \"" + m_pointText + "\"";
        if (m_points.size() >= kMaxPoints)
            return m_ownError = "a leak line of more than " + std::to_string(kMaxPoints) + " points";
        m_points.push_back(point);
    } else if (closed.node == Node::Polyline && --m_polylineDepth == 0) {
        // An unfinished line that came before the leak is shown before it, not after.
        flushLine();
        FeedbackEvent event;
        event.kind = FeedbackEvent::Kind::Polyline;
        event.points = std::move(m_points);
        m_points.clear();
        m_events.push_back(std::move(event));
    }
    return {};
}

// One text may arrive in several calls, so the pieces are appended. Text directly in the root or
// in other elements is ignored.
std::string FeedbackParser::text(std::string_view text)
{
    m_progress = true;
    if (m_open.empty())
        return {};
    const Open& current = m_open.back();
    if (current.node == Node::Message) {
        addText(current.level, text);
    } else if (current.node == Node::Point && m_polylineDepth > 0) {
        // Three numbers need far less; more is not a point.
        constexpr std::size_t kMaxPointText = 256;
        if (m_pointText.size() + text.size() > kMaxPointText)
            return m_ownError = "a leak point of over " + std::to_string(kMaxPointText) + " characters";
        m_pointText.append(text);
    }
    return {};
}

void FeedbackParser::addText(int level, std::string_view text)
{
    // Lines may run on across messages of the same level: "Load" and then "ing\n" give "Loading".
    // A change of level ends the line, as an event has a single level.
    if (level != m_lineLevel) {
        flushLine();
        m_lineLevel = level;
    }
    // "a\nb\nc" sends "a" and "b" and keeps "c" for the next text.
    for (std::size_t end; (end = text.find('\n')) != std::string_view::npos; text.remove_prefix(end + 1)) {
        appendToLine(text.substr(0, end));
        flushLine();
    }
    appendToLine(text);
}

// A line that does not end is shown in pieces, each cut between UTF-8 letters. A letter may
// cross the limit or be split between two texts, so the cut is made only once the bytes that
// may finish the letter before the limit are held.
void FeedbackParser::appendToLine(std::string_view piece)
{
    while (m_line.size() + piece.size() >= kMaxLineBytes) {
        const std::size_t take = std::min(piece.size(), kMaxLineBytes + kMaxLetterBytes - 1 - m_line.size());
        m_line.append(piece.substr(0, take));
        piece.remove_prefix(take);
        // The cut is above 0 for a line that is not empty, so every round sends something and the
        // loop ends.
        const std::size_t cut = letterCut(m_line, kMaxLineBytes);
        std::string rest = m_line.substr(cut);
        m_line.resize(cut);
        flushLine();
        m_line = std::move(rest);
    }
    m_line.append(piece);
}

// Sends the held line without the carriage return of a Windows line end. Empty lines make no
// event.
void FeedbackParser::flushLine()
{
    if (!m_line.empty() && m_line.back() == '\r')
        m_line.pop_back();
    if (!m_line.empty()) {
        FeedbackEvent event;
        event.level = m_lineLevel;
        event.text = std::move(m_line);
        m_events.push_back(std::move(event));
    }
    // A moved-from string has no guaranteed contents, so it is emptied explicitly.
    m_line.clear();
}

// The error is the last event of a stream: with m_failed set, feed() and finish() add nothing
// more.
void FeedbackParser::fail(std::string what)
{
    // What came before the fault is still shown.
    flushLine();
    m_failed = true;
    FeedbackEvent event;
    event.kind = FeedbackEvent::Kind::Error;
    event.text = std::move(what);
    m_events.push_back(std::move(event));
}

// Finds the last place at or before the limit that splits no UTF-8 letter. For "ab" followed by
// the bytes E2 82 AC, a limit of 4 falls inside the three-byte letter and gives 2, while a limit
// of 5 takes it whole and gives 5.
std::size_t letterCut(std::string_view bytes, std::size_t limit)
{
    const std::size_t end = std::min(bytes.size(), limit);
    if (end == 0)
        return 0;
    // The start of the letter that holds the last byte before the cut.
    std::size_t start = end - 1;
    while (start > 0 && end - start < kMaxLetterBytes && isContinuationByte(bytes[start]))
        --start;
    const unsigned char lead = static_cast<unsigned char>(bytes[start]);
    // The first byte tells the letter's length. C0, C1 and anything above F4 cannot start a letter
    // and count as single bytes.
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF ? 2
        : lead >= 0xE0 && lead <= 0xEF                      ? 3
        : lead >= 0xF0 && lead <= 0xF4                      ? 4
                                                            : 1;
    // A letter that ends before the cut, or bytes that are no letter: cut at the limit.
    return length == 1 || start + length <= end || start == 0 ? end : start;
}

// Reads three numbers with or without parentheses: "( 1 2.5 -3 )" gives 1, 2.5 and -3, while "1 2"
// is refused. `point` is written only on success.
bool parsePoint(std::string_view text, FeedbackPoint& point)
{
    text = trimmed(text);
    if (!text.empty() && text.front() == '(') {
        // This also refuses a lone "(", so at least two characters remain for the substr() below.
        if (text.back() != ')')
            return false;
        text = trimmed(text.substr(1, text.size() - 2));
    }
    double values[3];
    for (double& value : values) {
        const char* end = text.data() + text.size();
        // from_chars ignores the locale, so the decimal sign is a dot whatever setlocale() chose.
        // It skips no blanks, hence the trimming between the numbers.
        auto [next, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
        // from_chars accepts "inf" and "nan", which are no usable coordinates.
        if (error != std::errc() || !std::isfinite(value))
            return false;
        text.remove_prefix(std::size_t(next - text.data()));
        // The numbers stand apart; only blanks may follow the last.
        if (&value != &values[2] && (text.empty() || !isBlank(text.front())))
            return false;
        text = trimmed(text);
    }
    if (!text.empty())
        return false;
    point = { values[0], values[1], values[2] };
    return true;
}

} // namespace tessark::host
