#include "scripttext/CompilerHelp.h"

#include <QList>

namespace tessark::scripttext {

CompilerTraits readCompilerHelp(const QByteArray& output)
{
    // The help lists one option or stage per indented line, its name first; a line that is not
    // indented ("Stages:", "Common Options:") starts a new section.
    CompilerTraits traits;
    bool inStages = false;
    for (const QByteArray& line : output.split('\n')) {
        const QByteArray text = line.trimmed();
        if (text.isEmpty())
            continue;
        // Options stand two blanks or a tab in; a header at most one ("Stages:", " Stages :").
        const bool header = line.front() != '\t' && !line.startsWith("  ");
        if (header) {
            inStages = text.simplified().replace(" :", ":") == "Stages:";
            continue;
        }
        const QByteArray name = text.simplified().split(' ').front();
        if (!name.startsWith('-'))
            continue; // the wrapped rest of a description
        if (inStages) {
            traits.listsStages = true;
            traits.hasVlight = traits.hasVlight || name == "-vlight";
        } else if (name == "-fs_basepath") {
            traits.hasFsBasepath = true;
        } else if (name == "-fs_game") {
            traits.hasFsGame = true;
        } else if (name == "-fs_basegame") {
            traits.hasFsBasegame = true;
        } else if (name == "-connect") {
            traits.hasConnect = true;
        }
    }
    return traits;
}

} // namespace tessark::scripttext
