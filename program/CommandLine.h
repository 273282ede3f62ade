#pragma once

#include <QStringList>

#include <optional>

namespace tessark {

// Vantrel has no options of its own but --help and --version. They are answered before the
// application object exists, so that they need no display and open no window. Returns the exit
// status when the command line was answered.
std::optional<int> answerCommandLine(int argc, char** argv);

// What is left once QApplication has taken Qt's own options (-platform, -style, …): anything there
// is refused with a message on standard error. Returns the exit status when refused.
std::optional<int> refuseUnknownArguments(const QStringList& arguments);

} // namespace tessark
