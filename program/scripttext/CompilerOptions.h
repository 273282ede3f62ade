#pragma once

#include <QByteArray>
#include <QStringList>

#include <vector>

namespace tessark::scripttext {

// One option as a compiler lists it in its help. A name may be more than one word: q3map2
// lists fixed settings as rows of their own ("-deluxemode 1", "-v -v"), and such a row is a
// switch that writes all of its words.
struct CompilerOption {
    QStringList names; // "-super", "-supersample": the first is the one written
    QString argument; // "<N>", "<F>", "<path>"..., empty for a switch
    QString description; // the compiler's text, wrapped lines joined with one blank

    bool takesValue() const { return !argument.isEmpty(); }
    bool operator==(const CompilerOption&) const = default;
};

enum class HelpStage { Bsp, Vis, Light, Bot };

// What to run the compiler with for the stage's list: q3map2 "-help bsp" and so on; the bot
// compiler prints its usage when run with nothing.
QStringList helpArguments(HelpStage stage);

// The options of `stage` in the compiler's answer to helpArguments(stage): q3map2's common
// options and its BSP stage's for Bsp, only the stage's own for Vis and Light, mbspc's
// "Switches:" for Bot (written with a dash). An answer without such rows gives none.
std::vector<CompilerOption> readOptionList(const QByteArray& help, HelpStage stage);

} // namespace tessark::scripttext
