#include "folders/FolderListings.h"

#include "folders/FilePattern.h"

#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <pthread.h>
#include <sched.h>

namespace tessark::platform {

namespace {

// A thread made while the start-up makes the windows is often put on their processor, where it
// waits, up to a few milliseconds, for the start-up to let it run, and then halves its pace: it
// is kept off that processor from the moment it is made.
void awayFromProcessor(pthread_t thread, int caller)
{
    cpu_set_t allowed;
    if (caller < 0 || pthread_getaffinity_np(thread, sizeof allowed, &allowed) != 0)
        return;
    CPU_CLR(caller, &allowed);
    if (CPU_COUNT(&allowed) > 0)
        pthread_setaffinity_np(thread, sizeof allowed, &allowed);
}

std::vector<ListedFile> matching(const FolderListing& listing, const FilePattern& filter)
{
    std::vector<ListedFile> files;
    files.reserve(listing.files().size());
    for (const ListedFile& e : listing.files())
        if (filter.matches(e.name, e.lower))
            files.push_back(e);
    return files;
}

// The main window's list and the bot-file dialog's show the same folder: each folder is listed
// once and kept up to date for both. A folder can be read ahead on a thread of its own, while
// the start-up makes the windows; everything else happens under the lock.
class Listings {
public:
    // With a pattern, the thread also picks the files it matches, for the first look.
    void readAhead(const QString& folder, const std::optional<QString>& pattern)
    {
        const std::lock_guard lock(m_mutex);
        settleNamed();
        if (m_slots.contains(folder))
            return;
        Slot& slot = slotFor(folder);
        start(slot, [folder, pattern] { return read({ folder, pattern }); });
    }

    // The same for the folder `which` names on the thread; it gets its slot once named.
    void readAhead(std::function<FolderAhead()> which)
    {
        const std::lock_guard lock(m_mutex);
        settleNamed();
        auto named = std::make_shared<std::promise<FolderAhead>>();
        Named& pending = m_named.emplace(Named { named->get_future(), {} });
        start(pending.slot, [which = std::move(which), named] {
            const FolderAhead ahead = which();
            named->set_value(ahead);
            return ahead.folder.isEmpty() ? Picked {} : read(ahead);
        });
    }

    // `use` gets the listing and the files the thread picked for `pattern` when the folder is
    // as it read it (null otherwise); they are handed out once.
    template <class Use> auto with(const QString& folder, const QString& pattern, Look look, Use use)
    {
        const std::lock_guard lock(m_mutex);
        settleNamed();
        Slot& slot = slotFor(folder);
        std::optional<Picked> picked;
        // A folder read ahead may have changed while it was read, or since; its first look is
        // this one, which the start-up makes.
        if (slot.ahead.valid()) {
            picked = slot.ahead.get();
            slot.reader.join();
            slot.listing = std::move(picked->listing);
            const quint64 read = slot.listing->generation();
            slot.listing->catchUp(false, look);
            if (slot.listing->generation() != read || picked->pattern != pattern)
                picked.reset();
        } else if (slot.listing) {
            slot.listing->catchUp(true, look);
        } else {
            slot.listing = std::make_unique<FolderListing>(folder);
        }
        return use(*slot.listing, picked ? &picked->files : nullptr);
    }

private:
    struct Picked {
        std::unique_ptr<FolderListing> listing;
        std::optional<QString> pattern;
        std::vector<ListedFile> files;
    };
    struct Slot {
        std::future<Picked> ahead;
        std::jthread reader;
        std::unique_ptr<FolderListing> listing;
    };
    // A folder read ahead whose name its thread has not told yet.
    struct Named {
        std::future<FolderAhead> folder;
        Slot slot;
    };

    static Picked read(const FolderAhead& ahead)
    {
        Picked picked { std::make_unique<FolderListing>(ahead.folder), ahead.pattern, {} };
        if (ahead.pattern)
            picked.files = matching(*picked.listing, FilePattern(*ahead.pattern));
        return picked;
    }

    static void start(Slot& slot, std::function<Picked()> reading)
    {
        std::packaged_task<Picked()> task(std::move(reading));
        slot.ahead = task.get_future();
        slot.reader = std::jthread(std::move(task));
        awayFromProcessor(slot.reader.native_handle(), sched_getcpu());
    }

    // Waits for the name (not for the reading) and files the reading under it.
    void settleNamed()
    {
        if (!m_named)
            return;
        const FolderAhead named = m_named->folder.get();
        if (!named.folder.isEmpty() && !m_slots.contains(named.folder))
            slotFor(named.folder) = std::move(m_named->slot);
        m_named.reset();
    }

    Slot& slotFor(const QString& folder)
    {
        // Few folders are ever listed: past eight, the ones listed before are let go.
        if (!m_slots.contains(folder) && m_slots.size() >= 8)
            m_slots.clear();
        return m_slots[folder];
    }

    std::mutex m_mutex;
    std::map<QString, Slot> m_slots;
    std::optional<Named> m_named;
};

Listings& listings()
{
    static Listings all;
    return all;
}

} // namespace

ListingUpdate listingSince(
    const QString& folder, const QString& pattern, quint64 shown, std::size_t mostChanges, Look look)
{
    const FilePattern filter(pattern);
    return listings().with(
        folder, pattern, look, [&](const FolderListing& listing, std::vector<ListedFile>* picked) {
            ListingUpdate update;
            update.generation = listing.generation();
            if (shown != 0) {
                const bool reaches = listing.changesSince(shown, [&](const FileChange& c) {
                    if (filter.matches(c.file.name, c.file.lower))
                        update.changes.push_back(c);
                });
                if (reaches && update.changes.size() <= mostChanges) {
                    update.whole = false;
                    return update;
                }
                update.changes.clear();
            }
            update.files = picked ? std::move(*picked) : matching(listing, filter);
            return update;
        });
}

std::vector<ListedFile> matchingFiles(const QString& folder, const QString& pattern)
{
    return listingSince(folder, pattern, 0, 0).files;
}

QStringList listFiles(const QString& folder, const QString& pattern)
{
    QStringList names;
    for (const ListedFile& e : matchingFiles(folder, pattern))
        names << e.name;
    return names;
}

void readFolderAhead(const QString& folder, const std::optional<QString>& pattern)
{
    listings().readAhead(folder, pattern);
}

void readFolderAhead(std::function<FolderAhead()> which)
{
    listings().readAhead(std::move(which));
}

} // namespace tessark::platform
