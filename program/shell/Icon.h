#pragma once

#include <QIcon>

namespace tessark::shell {

// The program's icon, drawn so that no image files need shipping.
QIcon programIcon();

} // namespace tessark::shell
