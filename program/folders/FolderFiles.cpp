/*
 * Asks the file system which names in a folder are plain files or links, and when the folder last
 * changed. One pass lists the whole folder, a single name is judged by the same rules, and a stamp
 * lets two looks be compared. Failures come back as empty or default results.
 */
#include "folders/FolderFiles.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace tessark::platform {

FolderEntries folderEntries(const QString& folder)
{
    FolderEntries entries;
    DIR* dir = opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return entries;
    const int fd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        bool plain = entry->d_type == DT_REG;
        bool link = entry->d_type == DT_LNK;
        // Some file systems leave the type unknown; the entry itself is then asked, without
        // following a link.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat own;
            const bool seen = fstatat(fd, entry->d_name, &own, AT_SYMLINK_NOFOLLOW) == 0;
            link = seen && S_ISLNK(own.st_mode);
            plain = seen && S_ISREG(own.st_mode);
        }
        if (link) {
            entries.links.emplace_back(entry->d_name);
            struct stat target;
            // Flag 0 follows the link: one that leads nowhere or to a folder stays in links but
            // not in files.
            plain = fstatat(fd, entry->d_name, &target, 0) == 0 && S_ISREG(target.st_mode);
        }
        if (plain)
            entries.files.push_back(listedFile(QByteArray(entry->d_name)));
    }
    closedir(dir);
    return entries;
}

EntryKind entryKind(const QByteArray& folder, const QByteArray& name)
{
    EntryKind kind;
    if (name.startsWith('.'))
        return kind;
    const QByteArray path = folder + '/' + name;
    struct stat info;
    if (lstat(path.constData(), &info) != 0)
        return kind;
    // Taken before the next stat overwrites info with what the link leads to.
    kind.link = S_ISLNK(info.st_mode);
    kind.plain
        = kind.link ? stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) : S_ISREG(info.st_mode);
    return kind;
}

FolderStamp folderStamp(const QString& folder)
{
    FolderStamp stamp;
    struct stat info;
    if (stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return stamp;
    stamp.valid = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    // A folder changed at 10.0 s and looked at by 11.5 s is 1.5 s old, so recent; a time in the
    // future gives a negative age and counts as recent too.
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    // The file system's clock is coarse: within two seconds a later change could carry the same time.
    stamp.recent = qint64(now.tv_sec) * 1000000000 + now.tv_nsec - stamp.modifiedNs < qint64(2) * 1000000000;
    return stamp;
}

} // namespace tessark::platform
