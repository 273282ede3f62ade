#include "NameOrder.h"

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

bool inListOrder(const ListedFile& a, const ListedFile& b)
{
    const int byLower = a.lower.compare(b.lower);
    return byLower != 0 ? byLower < 0 : a.name < b.name;
}

std::vector<ListedFile> sortedForList(const QStringList& names)
{
    std::vector<ListedFile> unsorted;
    unsorted.reserve(std::size_t(names.size()));
    std::vector<SortKey> keys;
    keys.reserve(std::size_t(names.size()));
    for (const QString& name : names) {
        unsorted.push_back({ name, name.toLower() });
        keys.push_back(keyOf(unsorted.back().lower, quint32(keys.size())));
    }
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
