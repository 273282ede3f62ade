/*
 * Splits a script into lines and turns each line into a ParsedLine. parseLine settles the NUL,
 * empty and pause cases first, and only then walks the line with a Reader, collecting words and
 * redirections. The split lines are views into the caller's text, which must outlive them, while
 * parsed words are copies.
 */
#include "LineParser.h"

namespace tessark::console {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The word must end the text or be followed by a blank: "PAUSE >nul" matches, "paused" and
// "pause>nul" do not.
bool isPause(std::string_view s)
{
    constexpr std::string_view pause = "pause";
    if (s.size() < pause.size() || (s.size() > pause.size() && !isBlank(s[pause.size()])))
        return false;
    // Setting bit 0x20 turns an ASCII capital into its small letter, 'P' (0x50) into 'p' (0x70).
    for (size_t i = 0; i < pause.size(); ++i) {
        if ((s[i] | 0x20) != pause[i])
            return false;
    }
    return true;
}

// A cursor that only moves forward over a borrowed line. peek() does not check the end, so atEnd()
// must be asked first.
class Reader {
public:
    explicit Reader(std::string_view line)
        : m_line(line)
    {
    }

    bool atEnd() const { return m_pos >= m_line.size(); }
    char peek() const { return m_line[m_pos]; }
    void skip() { ++m_pos; }

    void skipBlanks()
    {
        while (!atEnd() && isBlank(peek()))
            ++m_pos;
    }

    // A word ends at a blank or a '>' outside quotes.
    std::string word()
    {
        // A quote only switches the mode and is dropped, so "a b"c is the one word a bc.
        std::string w;
        bool quoted = false;
        for (; !atEnd(); ++m_pos) {
            const char c = peek();
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && (isBlank(c) || c == '>'))
                break;
            else
                w += c;
        }
        return w;
    }

private:
    std::string_view m_line;
    size_t m_pos = 0;
};

} // namespace

ParsedLine parseLine(std::string_view line)
{
    ParsedLine parsed;
    // A program's arguments end at a NUL: the rest would be dropped without a word.
    if (line.find('\0') != std::string_view::npos) {
        parsed.kind = LineKind::Invalid;
        parsed.error = "it holds a NUL byte (shown as \\0), which no argument can carry";
        return parsed;
    }
    const std::string_view text = trimmed(line);
    if (text.empty())
        return parsed;
    if (isPause(text)) {
        parsed.kind = LineKind::Pause;
        return parsed;
    }

    parsed.kind = LineKind::Command;
    Reader reader(text);
    while (true) {
        reader.skipBlanks();
        if (reader.atEnd())
            break;
        // Here the next character is neither blank nor '>', so word() takes at least one character
        // and the loop moves on. Words may follow a redirection: a>b c gives the words a and c,
        // and the file b.
        if (reader.peek() != '>') {
            parsed.words.push_back(reader.word());
            continue;
        }
        reader.skip();
        Redirect redirect;
        if (!reader.atEnd() && reader.peek() == '>') {
            reader.skip();
            redirect.append = true;
        }
        reader.skipBlanks();
        redirect.file = reader.word();
        // A quoted empty name ends up here too. The words gathered so far are cleared, leaving no
        // half-read command in the result.
        if (redirect.file.empty()) {
            parsed.kind = LineKind::Invalid;
            parsed.error = "no file name after \"";
            parsed.error += redirect.append ? ">>" : ">";
            parsed.error += "\"";
            parsed.words.clear();
            parsed.redirect.reset();
            return parsed;
        }
        parsed.redirect = std::move(redirect);
    }
    return parsed;
}

std::vector<std::string_view> splitScriptLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find_first_of("\r\n");
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            break;
        // CR LF counts as one end, so no empty line appears between the two. Blank lines are kept:
        // "a\r\n\nb" gives "a", "" and "b".
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crlf ? 2 : 1));
    }
    return lines;
}

} // namespace tessark::console
