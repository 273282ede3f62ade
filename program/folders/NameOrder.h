#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace tessark::platform {

// A file a list shows, with its name in lower case (the list's order is by that, then by case).
struct ListedFile {
    QString name, lower;
    // The name as the file system spells it, when it is no UTF-8: `name` then holds replacement
    // characters, which two such names may share. Empty for every other name.
    QByteArray undecoded;
    bool sameFile(const ListedFile& other) const
    {
        return name == other.name && undecoded == other.undecoded;
    }
};

// The file of that name as the file system spells it.
ListedFile listedFile(const QByteArray& spelled);

bool inListOrder(const ListedFile& a, const ListedFile& b);

// `names` in the list's order: case aside first, then case.
std::vector<ListedFile> sortedForList(const QStringList& names);
std::vector<ListedFile> sortedForList(std::vector<ListedFile> files);

} // namespace tessark::platform
