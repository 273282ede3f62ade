#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace tessark::platform {

// The names of the plain files of `folder`, symbolic links to plain files included, hidden ones
// (a leading dot) left out, in the folder's own order; empty when it cannot be read. The kind of
// each entry comes with the listing, so no file is looked at one by one.
QStringList plainFiles(const QString& folder);
// Whether `name` in `folder` (both as the file system spells them) would be among them.
bool isPlainFile(const QByteArray& folder, const QByteArray& name);

// Tells whether a folder's entries may have changed since an earlier look: any entry made,
// removed or renamed in it changes its stamp.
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
