#pragma once

#include <optional>

namespace tessark::cli {

// `vantrel --build MAP [--profile NAME] [--stop-on-error | --no-stop-on-error]`,
// `vantrel --print-script MAP [--profile NAME]` and `vantrel --list-profiles`: answered with a core
// application, no display and no window. Returns nothing when the command line asks for none of
// them (the window starts then), else the exit status; a build runs its script through
// vantrel-console in place of this process and does not return.
std::optional<int> answerBuildCommandLine(int argc, char** argv);

} // namespace tessark::cli
