/*
 * Scans the raw bytes of an INI file one logical line at a time and stops at the first that does
 * not read. The line reader moves a shared position forward and reports where the line lies and
 * whether an equals sign stood outside quotes; the checker judges the line from that alone and its
 * text.
 */
#include "settings/IniCheck.h"

namespace tessark::settings {

namespace {

// The blanks QSettings skips before a line.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

struct Line {
    // An offset into the whole file, past leading blanks and skipped comments, so that the line
    // number can be counted from it.
    qsizetype start = 0;
    qsizetype length = 0;
    bool hasEquals = false;
};

// One logical line the way QSettings reads it: quotes hide line ends, ";" and "=", a backslash
// carries the line on, ";" at the start makes a comment.
bool readLine(const QByteArray& data, qsizetype& pos, Line& line)
{
    const qsizetype size = data.size();
    qsizetype start = pos;
    while (start < size && isSpace(data[start]))
        ++start;
    qsizetype i = start;
    bool inQuotes = false;
    line.hasEquals = false;
    while (i < size) {
        const char ch = data[i++];
        if (ch == '=') {
            if (!inQuotes)
                line.hasEquals = true;
        } else if (ch == '\n' || ch == '\r') {
            if (!inQuotes) {
                // The line end stays out of the line; the next call skips it as a blank.
                --i;
                break;
            }
        } else if (ch == '\\') {
            if (i < size) {
                const char next = data[i++];
                // A line end of two bytes counts as one, else its second byte would end the line
                // that the backslash carries on.
                if (i < size && ((next == '\n' && data[i] == '\r') || (next == '\r' && data[i] == '\n')))
                    ++i;
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else if (ch == ';') {
            // i is already past the ";", so this means the line's first character. The comment is
            // skipped and the line starts anew within the same call.
            if (i == start + 1) {
                while (i < size && data[i] != '\n' && data[i] != '\r')
                    ++i;
                while (i < size && isSpace(data[i]))
                    ++i;
                start = i;
                line.hasEquals = false;
            } else if (!inQuotes) {
                // Left for the next call, which then sees it first and skips the rest as a
                // comment: "a=1;note" gives the line "a=1".
                --i;
                break;
            }
        }
    }
    pos = i;
    line.start = start;
    line.length = i - start;
    // Blanks and comments were skipped, so an empty line can only mean the end of the data.
    return line.length > 0;
}

} // namespace

std::optional<QString> iniFormatProblem(const QByteArray& data)
{
    qsizetype pos = 0;
    Line line;
    while (readLine(data, pos, line)) {
        const QByteArray text = data.mid(line.start, line.length);
        QString why;
        if (text.startsWith('[')) {
            if (!text.contains(']'))
                why = QStringLiteral("opens a section without closing its name with \"]\"");
        } else if (!line.hasEquals && !text.startsWith(';')) {
            why = QStringLiteral("is not of the form key=value");
        }
        if (!why.isEmpty()) {
            const qsizetype number = data.left(line.start).count('\n') + 1;
            return QStringLiteral("line %1 of the file, \"%2\", %3")
                .arg(number)
                .arg(visibleText(QString::fromUtf8(text)), why);
        }
    }
    return std::nullopt;
}

QString visibleText(const QString& text, qsizetype limit)
{
    QString out;
    for (const QChar c : text.left(limit)) {
        // Tested before the range below, which would show it as "\x00".
        if (c == QChar(0))
            out += QStringLiteral("\\0");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    if (text.size() > limit)
        out += QChar(0x2026);
    return out;
}

} // namespace tessark::settings
