/*
 * Splits a pattern at semicolons once and sorts each part into one of three tests: everything, a
 * plain suffix, or a case-blind regular expression. A name is then held against the parts in
 * order, and the first hit decides. A pattern with no parts matches nothing.
 */
#include "folders/FilePattern.h"

#include <algorithm>

namespace tessark::platform {

namespace {

// "*.map": a star, a dot and at least one letter that is no wildcard. Told apart by hand: the
// usual patterns need no regular expression, which a start would otherwise compile.
bool isSimpleSuffix(const QString& part)
{
    if (part.size() < 3 || !part.startsWith(QLatin1String("*.")))
        return false;
    return std::none_of(part.cbegin() + 2, part.cend(), [](QChar c) {
        return c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[')
            || c == QLatin1Char(']') || c == QLatin1Char('\\');
    });
}

} // namespace

FilePattern::FilePattern(const QString& pattern)
{
    for (const QString& raw : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString part = raw.trimmed();
        Part p;
        if (part == QLatin1String("*"))
            p.any = true;
        else if (isSimpleSuffix(part)) {
            // Only the star is dropped: "*.MAP" is kept as ".map", so the dot has to match too.
            p.suffix = part.mid(1).toLower();
            p.asciiSuffix
                = std::all_of(p.suffix.begin(), p.suffix.end(), [](QChar c) { return c.unicode() < 0x80; });
        } else
            p.other = QRegularExpression(QRegularExpression::wildcardToRegularExpression(part),
                QRegularExpression::CaseInsensitiveOption);
        m_parts.push_back(std::move(p));
    }
}

bool FilePattern::matches(const QString& fileName) const
{
    return matches(fileName, fileName.toLower());
}

bool FilePattern::matches(const QString& fileName, const QString& lowerName) const
{
    for (const Part& p : m_parts) {
        if (p.any)
            return true;
        // A suffix part must not reach the expression below: its own was never set, and an empty
        // expression matches every name.
        if (!p.suffix.isEmpty()) {
            const qsizetype n = p.suffix.size();
            // The size is tested first, since cend() - n would point before the start of a shorter
            // name.
            if (p.asciiSuffix ? lowerName.size() >= n
                        && std::equal(p.suffix.cbegin(), p.suffix.cend(), lowerName.cend() - n)
                              : fileName.endsWith(p.suffix, Qt::CaseInsensitive))
                return true;
        } else if (p.other.match(fileName).hasMatch()) {
            return true;
        }
    }
    return false;
}

} // namespace tessark::platform
