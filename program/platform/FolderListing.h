#pragma once

#include "FolderFiles.h"
#include "FolderNotices.h"
#include "NameOrder.h"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace tessark::platform {

// A file that came into a folder's listing or went from it.
struct FileChange {
    ListedFile file;
    bool came;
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
    void catchUp(bool watch = true);
    const std::vector<ListedFile>& files() const { return m_files; }
    quint64 generation() const { return m_generation; }
    // Calls `each` on the changes after `generation`, in the order they were made; false when the
    // log no longer reaches back that far, or the generation is none of this listing's.
    bool changesSince(quint64 generation, const std::function<void(const FileChange&)>& each) const;

private:
    void readWhole();
    void apply(const FolderNotices::Notice& notice);

    struct Logged {
        FileChange change;
        quint64 generation;
    };
    QString m_folder;
    QByteArray m_encoded;
    FolderStamp m_stamp;
    std::unique_ptr<FolderNotices> m_notices; // null: the stamp tells
    std::vector<ListedFile> m_files;
    quint64 m_generation = 0;
    quint64 m_logFrom = 0; // the log holds every change after this generation
    std::deque<Logged> m_log;
};

} // namespace tessark::platform
