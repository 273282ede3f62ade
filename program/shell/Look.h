#pragma once

#include <QFont>
#include <QIcon>

namespace tessark::shell {

// The program's icon: the same pictures as the desktop's menu entry.
QIcon programIcon();

// The pictures of the toolbar's buttons 1, 2, 4, 5 and 7.
QIcon toolbarIcon(int index);

// The desktop's style, without loading pictures that Vantrel's windows never show.
void applyProgramStyle();

// The windows are laid out on a fixed grid: a narrow font at a size where the tightest caption
// fits its place. Call once after the application object exists.
void applyProgramFont();

} // namespace tessark::shell
