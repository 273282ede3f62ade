/*
 * Edits the "More options" text as a list of words. Each lookup or edit splits the text afresh and
 * walks it from the left, with nameAt and hasValueAt deciding which words belong to the option, so
 * all three agree on its extent. Both edits join the words with single blanks, so tabs and runs of
 * blanks are lost even where the option is absent.
 */
#include "scripttext/OptionText.h"

#include "scripttext/ScriptText.h"

namespace tessark::scripttext {

QStringList splitWords(const QString& text)
{
    return moreWords(text);
}

namespace {

// A digit or point after the dash makes a number, so "-4" and "-.5" can be values, as can a lone
// "-".
bool looksLikeOption(const QString& word)
{
    return word.size() > 1 && word[0] == u'-' && !word[1].isDigit() && word[1] != u'.';
}

// How many words of `w` from `at` on are one of the option's names; 0 when none is there.
qsizetype nameAt(const QStringList& w, qsizetype at, const CompilerOption& option)
{
    for (const QString& name : option.names) {
        const QStringList nameWords = splitWords(name);
        // Checked before the comparison, which would otherwise index past the last word.
        if (nameWords.isEmpty() || at + nameWords.size() > w.size())
            continue;
        bool same = true;
        for (qsizetype i = 0; same && i < nameWords.size(); ++i)
            same = w[at + i].compare(nameWords[i], Qt::CaseInsensitive) == 0;
        if (same)
            return nameWords.size();
    }
    return 0;
}

bool hasValueAt(const QStringList& w, qsizetype at, const CompilerOption& option)
{
    return option.takesValue() && at < w.size() && !looksLikeOption(w[at]);
}

} // namespace

OptionUse findOption(const QString& text, const CompilerOption& option)
{
    const QStringList w = splitWords(text);
    for (qsizetype at = 0; at < w.size(); ++at)
        if (const qsizetype n = nameAt(w, at, option))
            return { true, hasValueAt(w, at + n, option) ? w[at + n] : QString() };
    return {};
}

QString withOption(const QString& text, const CompilerOption& option, const QString& value)
{
    const QString word = option.takesValue() ? splitWords(value).value(0) : QString();
    QStringList w = splitWords(text);
    bool found = false;
    for (qsizetype at = 0; at < w.size(); ++at) {
        const qsizetype n = nameAt(w, at, option);
        if (n == 0)
            continue;
        found = true;
        // Each branch must leave `at` on the last word handled, since the loop steps it on. With
        // "-a -b" and the value 4 for "-a", `at` becomes 1, "-b" is no value, and 4 goes in there:
        // "-a 4 -b".
        at += n;
        if (hasValueAt(w, at, option)) {
            if (word.isEmpty())
                w.removeAt(at--);
            else
                w[at] = word;
        } else if (!word.isEmpty()) {
            w.insert(at, word);
        } else {
            --at;
        }
    }
    if (!found) {
        w << splitWords(option.names.value(0));
        if (!word.isEmpty())
            w << word;
    }
    return w.join(u' ');
}

QString withoutOption(const QString& text, const CompilerOption& option)
{
    const QStringList w = splitWords(text);
    QStringList kept;
    // No step here: after a removal `at` is already on the next word, which may be the option
    // again.
    for (qsizetype at = 0; at < w.size();) {
        if (const qsizetype n = nameAt(w, at, option)) {
            at += n;
            if (hasValueAt(w, at, option))
                ++at;
        } else {
            kept << w[at++];
        }
    }
    return kept.join(u' ');
}

} // namespace tessark::scripttext
