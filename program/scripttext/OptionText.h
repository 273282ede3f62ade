#pragma once

#include "scripttext/CompilerOptions.h"

#include <QString>

namespace tessark::scripttext {

// The "More options" text is words split at blanks. An option is in it where one of its names
// stands as whole words (compared without case, as the compilers do); its value is the word
// after, unless that word is itself an option ("-meta", not "-4").

struct OptionUse {
    bool present = false;
    QString value; // empty for a switch, or when no value follows
};

// The text's words: split at spaces and tabs.
QStringList splitWords(const QString& text);

OptionUse findOption(const QString& text, const CompilerOption& option);

// The text with the option: its value replaced in place where it is already (given one where it
// had none), else the first name and the value appended. A value is one word: blanks end it.
QString withOption(const QString& text, const CompilerOption& option, const QString& value = {});

// The text without any occurrence of the option and of its value; the other words in order,
// single blanks between them.
QString withoutOption(const QString& text, const CompilerOption& option);

} // namespace tessark::scripttext
