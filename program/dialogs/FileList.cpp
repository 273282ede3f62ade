#include "FileList.h"

#include "Failure.h"

#include "FolderFiles.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <array>
#include <future>
#include <memory>
#include <mutex>

namespace tessark::dialogs {

FilePattern::FilePattern(const QString& pattern)
{
    static const QRegularExpression simpleSuffix(QStringLiteral("^\\*\\.[^*?\\[\\]\\\\]+$"));
    for (const QString& raw : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString part = raw.trimmed();
        Part p;
        if (part == QLatin1String("*"))
            p.any = true;
        else if (simpleSuffix.match(part).hasMatch()) {
            p.suffix = part.mid(1).toLower();
            p.asciiSuffix = std::all_of(p.suffix.begin(), p.suffix.end(), [](QChar c) { return c.unicode() < 0x80; });
        } else
            p.other = QRegularExpression(QRegularExpression::wildcardToRegularExpression(part),
                                         QRegularExpression::CaseInsensitiveOption);
        m_parts.push_back(std::move(p));
    }
}

bool FilePattern::matches(const QString& fileName) const { return matches(fileName, fileName.toLower()); }

bool FilePattern::matches(const QString& fileName, const QString& lowerName) const
{
    for (const Part& p : m_parts) {
        if (p.any)
            return true;
        if (!p.suffix.isEmpty()) {
            const qsizetype n = p.suffix.size();
            if (p.asciiSuffix ? lowerName.size() >= n && std::equal(p.suffix.cbegin(), p.suffix.cend(), lowerName.cend() - n)
                              : fileName.endsWith(p.suffix, Qt::CaseInsensitive))
                return true;
        } else if (p.other.match(fileName).hasMatch()) {
            return true;
        }
    }
    return false;
}

bool matchesPattern(const QString& fileName, const QString& pattern) { return FilePattern(pattern).matches(fileName); }

namespace {

// A folder's plain files, sorted.
struct Listing {
    platform::FolderStamp stamp;
    std::shared_ptr<const std::vector<Entry>> entries;
};

// The first 16 letters of a name in lower case, four to a word, the first letter highest: two
// names compare as these words do unless all 16 letters are alike.
struct SortKey {
    std::array<quint64, 4> words{};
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

Listing read(const QString& folder)
{
    Listing listing;
    // The stamp first: a change while the folder is read shows at the next look.
    listing.stamp = platform::folderStamp(folder);
    const QStringList names = platform::plainFiles(folder);
    std::vector<Entry> unsorted;
    unsorted.reserve(std::size_t(names.size()));
    std::vector<SortKey> keys;
    keys.reserve(std::size_t(names.size()));
    for (const QString& name : names) {
        unsorted.push_back({name, name.toLower()});
        keys.push_back(keyOf(unsorted.back().lower, quint32(keys.size())));
    }
    // Case aside first, then case: the order of QDir's case-blind sort, with its ties settled.
    std::sort(keys.begin(), keys.end(), [&](const SortKey& a, const SortKey& b) {
        if (a.words != b.words)
            return a.words < b.words;
        const Entry& x = unsorted[a.entry];
        const Entry& y = unsorted[b.entry];
        const int byLower = x.lower.compare(y.lower);
        return byLower != 0 ? byLower < 0 : x.name < y.name;
    });
    auto sorted = std::make_shared<std::vector<Entry>>();
    sorted->reserve(unsorted.size());
    for (const SortKey& key : keys)
        sorted->push_back(std::move(unsorted[key.entry]));
    listing.entries = std::move(sorted);
    return listing;
}

// The main window's list and the bot-file dialog's show the same folder, and a refresh mostly
// finds it unchanged: each folder is read again only when its stamp says it changed. A folder can
// be read ahead on a thread of its own, while the start-up makes the windows.
class Listings {
public:
    void readAhead(const QString& folder)
    {
        const std::lock_guard lock(m_mutex);
        if (!m_read.contains(folder))
            m_read.insert(folder, std::async(std::launch::async, [folder] { return read(folder); }).share());
    }

    Listing of(const QString& folder)
    {
        std::shared_future<Listing> known;
        {
            const std::lock_guard lock(m_mutex);
            known = m_read.value(folder);
        }
        if (known.valid()) {
            const Listing& listing = known.get();
            if (listing.stamp.sameFolderUnchanged(platform::folderStamp(folder)))
                return listing;
        }
        Listing fresh = read(folder);
        std::promise<Listing> done;
        done.set_value(fresh);
        const std::lock_guard lock(m_mutex);
        if (m_read.size() >= 8)
            m_read.clear();
        m_read.insert(folder, done.get_future().share());
        return fresh;
    }

private:
    std::mutex m_mutex;
    QHash<QString, std::shared_future<Listing>> m_read;
};

Listings& listings()
{
    static Listings all;
    return all;
}

std::vector<Entry> matching(const QString& folder, const QString& pattern)
{
    const FilePattern filter(pattern);
    const Listing listing = listings().of(folder);
    std::vector<Entry> shown;
    shown.reserve(listing.entries->size());
    for (const Entry& e : *listing.entries)
        if (filter.matches(e.name, e.lower))
            shown.push_back(e);
    return shown;
}

bool inListOrder(const Entry& a, const Entry& b)
{
    const int byLower = a.lower.compare(b.lower);
    return byLower != 0 ? byLower < 0 : a.name < b.name;
}

} // namespace

QStringList listFiles(const QString& folder, const QString& pattern)
{
    QStringList names;
    for (const Entry& e : matching(folder, pattern))
        names << e.name;
    return names;
}

void readFolderAhead(const QString& folder) { listings().readAhead(folder); }

FileList::FileList(const QString& objectName, QWidget* parent)
    : QListView(parent)
    , m_model(new QStringListModel(this))
{
    setObjectName(objectName);
    setModel(m_model);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One line of text a row: the view need not measure ten thousand of them.
    setUniformItemSizes(true);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (!m_byCode && current.isValid())
            emit fileClicked();
    });
    connect(this, &QListView::clicked, this, [this] {
        if (!m_byCode)
            emit fileClicked();
    });
}

void FileList::setPath(const QString& folder) { setPathAndPattern(folder, m_pattern); }

void FileList::setPattern(const QString& pattern)
{
    m_pattern = pattern;
    refresh();
}

void FileList::setPathAndPattern(const QString& folder, const QString& pattern)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw Failure(QStringLiteral("the folder \"%1\" does not exist").arg(folder));
    m_path = folder;
    m_pattern = pattern;
    refresh();
}

void FileList::refresh()
{
    std::vector<Entry> now = m_path.isEmpty() ? std::vector<Entry>() : matching(m_path, m_pattern);
    const auto sameName = [](const Entry& a, const Entry& b) { return a.name == b.name; };
    // An unchanged folder leaves the list and its selection as they are.
    if (std::equal(now.begin(), now.end(), m_shown.begin(), m_shown.end(), sameName))
        return;
    m_byCode = true;
    if (!updateRows(now)) {
        const QString selected = fileName();
        QStringList names;
        names.reserve(qsizetype(now.size()));
        for (const Entry& e : now)
            names << e.name;
        m_model->setStringList(names);
        m_shown = std::move(now);
        setCurrentRow(selected.isEmpty() ? -1 : rowOf(selected));
    } else {
        m_shown = std::move(now);
    }
    m_byCode = false;
}

// A few files came or went: only their rows change, and the selection stays where it was.
bool FileList::updateRows(const std::vector<Entry>& now)
{
    constexpr std::size_t kMostRowChanges = 64;
    struct Change {
        int row;
        const QString* added; // nullptr: the row goes
    };
    std::vector<Change> changes;
    const QString selected = fileName();
    bool selectedGoes = false;
    std::size_t i = 0, j = 0;
    int row = 0;
    while (i < m_shown.size() || j < now.size()) {
        if (changes.size() > kMostRowChanges)
            return false;
        if (i < m_shown.size() && j < now.size() && m_shown[i].name == now[j].name) {
            ++i, ++j, ++row;
        } else if (j == now.size() || (i < m_shown.size() && inListOrder(m_shown[i], now[j]))) {
            changes.push_back({row, nullptr});
            selectedGoes = selectedGoes || m_shown[i].name == selected;
            ++i;
        } else {
            changes.push_back({row++, &now[j++].name});
        }
    }
    for (const Change& c : changes) {
        if (c.added) {
            m_model->insertRows(c.row, 1);
            m_model->setData(m_model->index(c.row), *c.added);
        } else {
            m_model->removeRows(c.row, 1);
        }
    }
    // As after a refill: no file is selected when the selected one went.
    if (selectedGoes)
        setCurrentRow(-1);
    return true;
}

int FileList::count() const { return m_model->rowCount(); }

QString FileList::text(int row) const { return m_model->index(row).data().toString(); }

int FileList::currentRow() const { return currentIndex().row(); }

void FileList::setCurrentRow(int row)
{
    const QModelIndex index = m_model->index(row);
    if (index.isValid())
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clear();
}

int FileList::rowOf(const QString& name) const
{
    // The names are in the list's order, so the search halves the rows each step.
    const Entry probe{name, name.toLower()};
    const auto it = std::lower_bound(m_shown.begin(), m_shown.end(), probe, inListOrder);
    return it != m_shown.end() && it->name == name ? int(it - m_shown.begin()) : -1;
}

QString FileList::fileName() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() && selectionModel()->isSelected(current) ? current.data().toString() : QString();
}

void FileList::setFileName(const QString& name)
{
    const QFileInfo info(name);
    if (name.contains(QLatin1Char('/')))
        setPath(info.absolutePath());
    const int row = rowOf(info.fileName());
    if (row < 0)
        throw Failure(QStringLiteral("the file \"%1\" is not in the list").arg(name));
    m_byCode = true;
    setCurrentRow(row);
    scrollTo(m_model->index(row));
    m_byCode = false;
}

} // namespace tessark::dialogs
