#pragma once

#include "folders/FolderListing.h"
#include "folders/NameOrder.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace tessark::platform {

// What a list showing the files of a folder that match a pattern needs to show them now.
struct ListingUpdate {
    quint64 generation = 0; // what the list shows once it took this
    bool whole = true;
    std::vector<ListedFile> files; // whole: the matching files, in the list's order
    std::vector<FileChange> changes; // otherwise: the matching files that came or went, in turn
};
// The list shows `shown` (0: nothing of this folder and pattern): the changes since, when there
// are at most `mostChanges` of them and the folder's log reaches back that far, else all.
ListingUpdate listingSince(const QString& folder, const QString& pattern, quint64 shown,
    std::size_t mostChanges, Look look = Look::Quick);

// The plain files of `folder` that match `pattern` (see FilePattern), in the list's order.
// Hidden files are left out.
std::vector<ListedFile> matchingFiles(const QString& folder, const QString& pattern);
// Their names alone.
QStringList listFiles(const QString& folder, const QString& pattern);
// Starts reading `folder` on a thread of its own, for a list that will show it soon.
// With `pattern`, the thread also picks the files that match it, for the list's first look.
void readFolderAhead(const QString& folder, const std::optional<QString>& pattern = std::nullopt);
// The same for the folder and pattern that `which` names on that thread, before it reads: what it
// takes to find them (reading a settings file) is not the caller's wait either. The lists know
// the folder as read ahead once the thread has named it; no empty folder is read.
struct FolderAhead {
    QString folder;
    std::optional<QString> pattern;
};
void readFolderAhead(std::function<FolderAhead()> which);

} // namespace tessark::platform
