#pragma once

#include <QIcon>
#include <QFont>

namespace tessark::shell {

// The program's icon, drawn so that no image files need shipping.
QIcon programIcon();

// The windows are laid out on a fixed grid: a narrow font at a size where the tightest caption
// fits its place. Call once after the application object exists.
void applyProgramFont();

} // namespace tessark::shell
