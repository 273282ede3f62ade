#pragma once

#include "folders/NameOrder.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

namespace tessark::platform {

struct FolderEntries {
    // The plain files, symbolic links to plain files included, hidden ones (a leading dot) left
    // out, in the folder's own order.
    std::vector<ListedFile> files;
    // Every symbolic link that is not hidden, whatever it leads to: what it leads to may come or
    // go elsewhere without a word.
    std::vector<QByteArray> links;
};
// Empty when `folder` cannot be read. The kind of each entry comes with the listing, so no file
// but a link is looked at one by one.
FolderEntries folderEntries(const QString& folder);

struct EntryKind {
    bool plain = false; // would be among the files
    bool link = false; // would be among the links
};
// `name` in `folder`, both as the file system spells them.
EntryKind entryKind(const QByteArray& folder, const QByteArray& name);

// Tells whether a folder's entries may have changed since an earlier look: any entry made,
// removed or renamed in it changes its stamp, unless its time is set back afterwards.
struct FolderStamp {
    quint64 device = 0, inode = 0;
    qint64 modifiedNs = 0;
    bool valid = false;
    // Changed so recently that a change in the same clock tick could still follow unseen.
    bool recent = true;
    bool sameFolderUnchanged(const FolderStamp& later) const
    {
        return valid && !recent && later.valid && device == later.device && inode == later.inode
            && modifiedNs == later.modifiedNs;
    }
};
FolderStamp folderStamp(const QString& folder);

} // namespace tessark::platform
