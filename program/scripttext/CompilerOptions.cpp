#include "scripttext/CompilerOptions.h"

#include "scripttext/OptionText.h"

#include <QRegularExpression>

#include <climits>

namespace tessark::scripttext {

namespace {

// In columns, a tab reaching to the next multiple of 8.
int indentOf(const QString& line)
{
    int column = 0;
    for (const QChar c : line) {
        if (c == u' ')
            ++column;
        else if (c == u'\t')
            column = (column / 8 + 1) * 8;
        else
            break;
    }
    return column;
}

// Where the names end and the description begins: at a tab or at two blanks.
qsizetype gapIn(const QString& row)
{
    static const QRegularExpression gap(QStringLiteral("\t|  "));
    return row.indexOf(gap);
}

// "-super <N>, -supersample <N>": each form is a name of one or more words, then its argument
// from the first word in brackets on.
bool readForms(const QString& head, CompilerOption& option)
{
    for (const QString& form : head.split(QStringLiteral(", "))) {
        const QStringList w = splitWords(form);
        qsizetype arg = 0;
        while (arg < w.size() && !w[arg].startsWith(u'<') && !w[arg].startsWith(u'['))
            ++arg;
        if (arg == 0 || !w.front().startsWith(u'-'))
            return false;
        option.names << w.first(arg).join(u' ');
        if (option.names.size() == 1)
            option.argument = w.sliced(arg).join(u' ');
    }
    return !option.names.isEmpty();
}

// The sections of q3map2's help are the unindented lines; `wanted` says which to read.
std::vector<CompilerOption> readQ3map2(const QStringList& lines, HelpStage stage)
{
    const auto wanted = [stage](const QString& header) {
        switch (stage) {
        case HelpStage::Bsp:
            return header == u"common options:" || header == u"bsp stage:";
        case HelpStage::Vis:
            return header == u"vis stage:";
        case HelpStage::Light:
            return header == u"light stage:";
        case HelpStage::Bot:
            break;
        }
        return false;
    };
    std::vector<CompilerOption> options;
    bool reading = false;
    bool continuing = false; // the last row is an option whose text may go on
    int rowIndent = INT_MAX; // the wrapped rest of a description sits deeper than its row
    QString entry; // the row that enters the stage ("-bsp [options] <filename.map>") is no option
    for (const QString& line : lines) {
        const QString text = line.trimmed();
        if (text.isEmpty())
            continue;
        const int indent = indentOf(line);
        if (indent == 0) {
            const QString header = text.toLower();
            reading = wanted(header);
            continuing = false;
            rowIndent = INT_MAX;
            entry = header.endsWith(u" stage:") ? u'-' + header.section(u' ', 0, 0) : QString();
            continue;
        }
        if (!reading)
            continue;
        if (indent > rowIndent) {
            if (continuing) {
                QString& d = options.back().description;
                d += (d.isEmpty() ? QString() : QStringLiteral(" ")) + text;
            }
            continue;
        }
        rowIndent = indent;
        const qsizetype gap = gapIn(text);
        CompilerOption option;
        option.description = gap < 0 ? QString() : text.sliced(gap).trimmed();
        continuing = readForms(gap < 0 ? text : text.first(gap), option) && option.names.front() != entry;
        if (continuing)
            options.push_back(std::move(option));
    }
    return options;
}

// mbspc: "   bsp2aas     <[pakfilter/]filter.bsp>    = convert BSP to AAS" under "Switches:".
std::vector<CompilerOption> readMbspc(const QStringList& lines)
{
    std::vector<CompilerOption> options;
    bool reading = false;
    for (const QString& line : lines) {
        const QString text = line.trimmed();
        if (text.isEmpty())
            continue;
        if (indentOf(line) == 0) {
            reading = text == u"Switches:";
            continue;
        }
        const qsizetype equals = text.indexOf(QStringLiteral(" = "));
        if (!reading || equals < 0)
            continue;
        const QStringList head = splitWords(text.first(equals));
        if (head.isEmpty() || head.front().startsWith(u'<'))
            continue;
        const QString& name = head.front();
        options.push_back({ .names = { name.startsWith(u'-') ? name : u'-' + name },
            .argument = head.sliced(1).join(u' '),
            .description = text.sliced(equals + 3).trimmed() });
    }
    return options;
}

} // namespace

QStringList helpArguments(HelpStage stage)
{
    switch (stage) {
    case HelpStage::Bsp:
        return { QStringLiteral("-help"), QStringLiteral("bsp") };
    case HelpStage::Vis:
        return { QStringLiteral("-help"), QStringLiteral("vis") };
    case HelpStage::Light:
        return { QStringLiteral("-help"), QStringLiteral("light") };
    case HelpStage::Bot:
        break;
    }
    return {};
}

std::vector<CompilerOption> readOptionList(const QByteArray& help, HelpStage stage)
{
    const QStringList lines = QString::fromUtf8(help).split(u'\n');
    return stage == HelpStage::Bot ? readMbspc(lines) : readQ3map2(lines, stage);
}

} // namespace tessark::scripttext
