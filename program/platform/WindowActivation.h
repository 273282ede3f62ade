#pragma once

#include <QString>
#include <QStringList>

namespace tessark::platform {

// The window to bring forward among `titles`: one whose title is `prefix` itself if there is one,
// else the first whose title begins with it; -1 when none does or `prefix` is empty.
int pickWindowByTitle(const QStringList& titles, const QString& prefix);

// Asks the window manager (EWMH _NET_ACTIVE_WINDOW) to activate the top-level window picked from
// _NET_CLIENT_LIST by title. False when there is none or no X server.
bool activateX11WindowByTitle(const QString& prefix);

} // namespace tessark::platform
