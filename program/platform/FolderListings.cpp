#include "FolderListings.h"

#include "FilePattern.h"
#include "FolderFiles.h"

#include <QHash>

#include <future>
#include <memory>
#include <mutex>

namespace tessark::platform {

namespace {

// A folder's plain files, sorted.
struct Listing {
    FolderStamp stamp;
    std::shared_ptr<const std::vector<ListedFile>> entries;
};

Listing read(const QString& folder)
{
    Listing listing;
    // The stamp first: a change while the folder is read shows at the next look.
    listing.stamp = folderStamp(folder);
    listing.entries = std::make_shared<const std::vector<ListedFile>>(sortedForList(plainFiles(folder)));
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
            if (listing.stamp.sameFolderUnchanged(folderStamp(folder)))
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

} // namespace

std::vector<ListedFile> matchingFiles(const QString& folder, const QString& pattern)
{
    const FilePattern filter(pattern);
    const Listing listing = listings().of(folder);
    std::vector<ListedFile> shown;
    shown.reserve(listing.entries->size());
    for (const ListedFile& e : *listing.entries)
        if (filter.matches(e.name, e.lower))
            shown.push_back(e);
    return shown;
}

QStringList listFiles(const QString& folder, const QString& pattern)
{
    QStringList names;
    for (const ListedFile& e : matchingFiles(folder, pattern))
        names << e.name;
    return names;
}

void readFolderAhead(const QString& folder)
{
    listings().readAhead(folder);
}

} // namespace tessark::platform
