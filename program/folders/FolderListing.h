#pragma once

#include "folders/FolderFiles.h"
#include "folders/FolderNotices.h"
#include "folders/NameOrder.h"

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <vector>

namespace tessark::platform {

// A file that came into a folder's listing or went from it.
struct FileChange {
    ListedFile file;
    bool came;
};

// How closely a look checks the folder.
enum class Look {
    // As the notices, or where there are none the stamp, tell.
    Quick,
    // What the folder holds: where the notices tell, what they cannot (what a link leads to) is
    // looked at; a folder whose stamp alone told since its last read is read again, since a time
    // set back (as tar, rsync -a and cp -a do) leaves the stamp as it was.
    Exact,
};

// One folder's plain files in the list's order, brought up to date at each look: by the kernel's
// notices where it gives them (from the second look on), else by reading the folder again when
// its stamp changed. Every
// change takes a generation of its own, numbered across all folders (0 is none), so that a list
// that remembers the generation it shows catches up by the few changes since.
class FolderListing {
public:
    // Reads `folder` whole; a folder that cannot be read lists nothing.
    explicit FolderListing(const QString& folder);

    // `watch`: begin the kernel's notices if there are none yet.
    void catchUp(bool watch = true, Look look = Look::Quick);
    const std::vector<ListedFile>& files() const { return m_files; }
    quint64 generation() const { return m_generation; }
    // Calls `each` on the changes after `generation`, in the order they were made; false when the
    // log no longer reaches back that far, or the generation is none of this listing's.
    bool changesSince(quint64 generation, const std::function<void(const FileChange&)>& each) const;

private:
    void readWhole();
    // `spelled` is now of `kind`: its file comes or goes.
    void settle(const QByteArray& spelled, EntryKind kind);
    void checkLinks();

    struct Logged {
        FileChange change;
        quint64 generation;
    };
    QString m_folder;
    QByteArray m_encoded;
    FolderStamp m_stamp;
    std::unique_ptr<FolderNotices> m_notices; // null: the stamp tells
    // The notices were there before the last read: every change since is known, or a link's.
    bool m_watchedSinceRead = false;
    std::vector<ListedFile> m_files;
    std::set<QByteArray> m_links;
    quint64 m_generation = 0;
    quint64 m_logFrom = 0; // the log holds every change after this generation
    std::deque<Logged> m_log;
};

} // namespace tessark::platform
