#pragma once

namespace tessark::shell {

// The desktop's style, without loading pictures that Vantrel's windows never show.
void applyProgramStyle();

// The windows are laid out on a fixed grid: a narrow font at a size where the tightest caption
// fits its place. Call once after the application object exists.
void applyProgramFont();

} // namespace tessark::shell
