#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tessark::platform {

// A file a list shows, with its name in lower case (the list's order is by that, then by case).
struct ListedFile {
    QString name, lower;
};

bool inListOrder(const ListedFile& a, const ListedFile& b);

// `names` in the list's order: case aside first, then case.
std::vector<ListedFile> sortedForList(const QStringList& names);

} // namespace tessark::platform
