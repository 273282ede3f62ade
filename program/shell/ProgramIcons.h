#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace tessark::shell {

// The program's icon: the same pictures as the desktop's menu entry.
QIcon programIcon();

// The pictures of the toolbar's buttons 1, 2, 4, 5 and 7.
QIcon toolbarIcon(int index);

// A PNG picture, read as what it is: reading a picture by its name alone has every image plug-in
// loaded to be asked whether the file is theirs.
QPixmap readPng(const QString& file);

} // namespace tessark::shell
