#include "folders/FolderListing.h"

#include <QFile>

#include <algorithm>
#include <atomic>

namespace tessark::platform {

namespace {

std::atomic<quint64> lastGeneration { 0 };

quint64 nextGeneration()
{
    return ++lastGeneration;
}

// Enough for what a compile or a copy brings between two looks; a list further behind is filled
// again.
constexpr std::size_t kLogLength = 256;

} // namespace

FolderListing::FolderListing(const QString& folder)
    : m_folder(folder)
    , m_encoded(QFile::encodeName(folder))
{
    readWhole();
}

void FolderListing::readWhole()
{
    m_stamp = folderStamp(m_folder);
    FolderEntries entries = folderEntries(m_folder);
    m_files = sortedForList(std::move(entries.files));
    m_links = std::set<QByteArray>(entries.links.begin(), entries.links.end());
    m_watchedSinceRead = m_notices != nullptr;
    m_generation = nextGeneration();
    m_logFrom = m_generation;
    m_log.clear();
}

void FolderListing::catchUp(bool watch, Look look)
{
    if (!m_notices) {
        // Watched from its second look on: a process that ends with a watch waits for the kernel
        // to let it go, and a start looks once. Up to the watch, the stamp taken after it tells
        // what changed; a change noticed again at the next look changes nothing.
        if (watch)
            m_notices = FolderNotices::watch(m_folder);
        if (look == Look::Exact || !m_stamp.sameFolderUnchanged(folderStamp(m_folder)))
            readWhole();
        return;
    }
    const FolderStamp now = folderStamp(m_folder);
    // The notices follow the folder, not its path: a folder above it renamed leads the path
    // elsewhere without a word.
    if (now.valid && now.device == m_stamp.device && now.inode == m_stamp.inode) {
        const FolderNotices::Drained drained = m_notices->drain();
        if (!drained.readAgain && (look == Look::Quick || m_watchedSinceRead)) {
            for (const FolderNotices::Notice& notice : drained.notices)
                settle(notice.name, notice.came ? entryKind(m_encoded, notice.name) : EntryKind());
            if (look == Look::Exact)
                checkLinks();
            return;
        }
    }
    m_notices = FolderNotices::watch(m_folder);
    readWhole();
}

// A notice tells of the name as it is now: a later one in the same drain settles it if it changed
// again.
void FolderListing::settle(const QByteArray& spelled, EntryKind kind)
{
    if (kind.link)
        m_links.insert(spelled);
    else
        m_links.erase(spelled);
    ListedFile file = listedFile(spelled);
    const auto at = std::lower_bound(m_files.begin(), m_files.end(), file, inListOrder);
    const bool listed = at != m_files.end() && at->sameFile(file);
    const bool plain = kind.plain;
    if (plain == listed)
        return;
    if (plain)
        m_files.insert(at, file);
    else
        m_files.erase(at);
    m_generation = nextGeneration();
    m_log.push_back({ { std::move(file), plain }, m_generation });
    if (m_log.size() > kLogLength) {
        m_logFrom = m_log.front().generation;
        m_log.pop_front();
    }
}

// What a link leads to may have come or gone anywhere, with no notice in this folder.
void FolderListing::checkLinks()
{
    const std::vector<QByteArray> links(m_links.begin(), m_links.end());
    for (const QByteArray& link : links)
        settle(link, entryKind(m_encoded, link));
}

bool FolderListing::changesSince(quint64 generation, const std::function<void(const FileChange&)>& each) const
{
    if (generation < m_logFrom || generation > m_generation)
        return false;
    const auto after = std::upper_bound(m_log.begin(), m_log.end(), generation,
        [](quint64 g, const Logged& logged) { return g < logged.generation; });
    std::for_each(after, m_log.end(), [&](const Logged& logged) { each(logged.change); });
    return true;
}

} // namespace tessark::platform
