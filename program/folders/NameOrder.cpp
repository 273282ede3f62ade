#include "folders/NameOrder.h"

#include <algorithm>
#include <array>

namespace tessark::platform {

namespace {

// The first 16 letters of a name in lower case, four to a word, the first letter highest: two
// names compare as these words do unless all 16 letters are alike.
struct SortKey {
    std::array<quint64, 4> words {};
    quint32 entry = 0;
};

SortKey keyOf(const QString& lower, quint32 entry)
{
    SortKey key;
    key.entry = entry;
    const qsizetype n = std::min<qsizetype>(lower.size(), 16);
    for (qsizetype i = 0; i < n; ++i)
        key.words[std::size_t(i / 4)] |= quint64(lower[i].unicode()) << (16 * (3 - i % 4));
    return key;
}

} // namespace

ListedFile listedFile(const QByteArray& spelled)
{
    ListedFile file;
    // QFile::decodeName, which takes names for UTF-8 on Linux whatever the locale, without
    // making a decoder for each of them.
    file.name = QString::fromUtf8(spelled);
    const bool ascii = std::all_of(spelled.cbegin(), spelled.cend(), [](char c) { return uchar(c) < 0x80; });
    if (!ascii && file.name.contains(QChar::ReplacementCharacter) && file.name.toUtf8() != spelled)
        file.undecoded = spelled;
    file.lower = file.name.toLower();
    return file;
}

bool inListOrder(const ListedFile& a, const ListedFile& b)
{
    const int byLower = a.lower.compare(b.lower);
    if (byLower != 0)
        return byLower < 0;
    return a.name != b.name ? a.name < b.name : a.undecoded < b.undecoded;
}

std::vector<ListedFile> sortedForList(const QStringList& names)
{
    std::vector<ListedFile> files;
    files.reserve(std::size_t(names.size()));
    for (const QString& name : names)
        files.push_back({ name, name.toLower(), {} });
    return sortedForList(std::move(files));
}

std::vector<ListedFile> sortedForList(std::vector<ListedFile> unsorted)
{
    std::vector<SortKey> keys;
    keys.reserve(unsorted.size());
    for (const ListedFile& file : unsorted)
        keys.push_back(keyOf(file.lower, quint32(keys.size())));
    // The order of QDir's case-blind sort, with its ties settled.
    std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
        if (a.words != b.words)
            return a.words < b.words;
        return inListOrder(unsorted[a.entry], unsorted[b.entry]);
    });
    std::vector<ListedFile> sorted;
    sorted.reserve(unsorted.size());
    for (const SortKey& key : keys)
        sorted.push_back(std::move(unsorted[key.entry]));
    return sorted;
}

} // namespace tessark::platform
