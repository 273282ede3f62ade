#pragma once

#include <string_view>

class QWidget;

namespace tessark::netradiant {

// Runs one of the editor's own commands by the text of its menu entry ("&Pointfile"), as a click
// on the entry does. The editor offers plug-ins no call for its commands: its entries are
// QActions of its main window, reached through the editor's own Qt 5 at run time (the module
// links no Qt). False when there is no such entry or no Qt 5 in the process.
bool runMenuCommand(QWidget* mainWindow, std::u16string_view text);

} // namespace tessark::netradiant
