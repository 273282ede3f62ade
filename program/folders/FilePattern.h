#pragma once

#include <QRegularExpression>
#include <QString>

#include <vector>

namespace tessark::platform {

// Wildcard patterns separated by ";", matched without regard to letter case; compiled once.
class FilePattern {
public:
    explicit FilePattern(const QString& pattern);
    bool matches(const QString& fileName) const;
    // The same, given the name in lower case too.
    bool matches(const QString& fileName, const QString& lowerName) const;

private:
    struct Part {
        QString suffix; // "*.map": the name ends with ".map" (the usual case, no expression)
        bool asciiSuffix = false; // then lower case compares as well as case folding
        bool any = false; // "*"
        QRegularExpression other; // anything else
    };
    std::vector<Part> m_parts;
};

} // namespace tessark::platform
