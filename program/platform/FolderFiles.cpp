#include "FolderFiles.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace tessark::platform {

QStringList plainFiles(const QString& folder)
{
    QStringList names;
    DIR* dir = opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    const int fd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        bool plain = entry->d_type == DT_REG;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat target;
            plain = fstatat(fd, entry->d_name, &target, 0) == 0 && S_ISREG(target.st_mode);
        }
        // QFile::decodeName, which takes names for UTF-8 on Linux whatever the locale, without
        // making a decoder for each of them.
        if (plain)
            names << QString::fromUtf8(entry->d_name);
    }
    closedir(dir);
    return names;
}

bool isPlainFile(const QByteArray& folder, const QByteArray& name)
{
    struct stat target;
    return !name.startsWith('.') && stat((folder + '/' + name).constData(), &target) == 0
        && S_ISREG(target.st_mode);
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
    timespec now;
    // A modification time ahead of this clock gives a negative age, which counts as recent too.
    clock_gettime(CLOCK_REALTIME, &now);
    // The file system's clock is coarse: within two seconds a later change could carry the same time.
    stamp.recent = qint64(now.tv_sec) * 1000000000 + now.tv_nsec - stamp.modifiedNs < qint64(2) * 1000000000;
    return stamp;
}

} // namespace tessark::platform
