/*
 * Looks at the real disk for the game search, through the callbacks of a FileSystemView that
 * realFileSystem() fills in. The callbacks read the disk each time they are called, while the home
 * folder is read once, when the view is made. asFolder() works on the text of a path alone.
 */
#include "games/FileSystemView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace tessark::platform {

namespace {

bool inGroup(gid_t group)
{
    if (group == getegid())
        return true;
    // The first call only asks for the number of groups, which sizes the buffer for the second.
    const int count = getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(qMax(count, 0)));
    if (count <= 0 || getgroups(count, groups.data()) < 0)
        return false;
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

bool folderWritable(const QString& folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat st { };
    if (stat(path.constData(), &st) != 0)
        return true; // not there: nothing of the installer's to keep
    if (access(path.constData(), W_OK) != 0)
        return false;
    // access() passes root whatever the mode says, so the mode is read too. Only one class of bits
    // counts: root's own folder with mode 0555 lacks S_IWUSR and is not writable, even for root.
    const mode_t bit = st.st_uid == geteuid() ? S_IWUSR : inGroup(st.st_gid) ? S_IWGRP : S_IWOTH;
    return (st.st_mode & bit) != 0;
}

bool linkLeadsNowhere(const QString& path)
{
    // exists() follows links, so a link that does not exist is a loop or has lost its target. The
    // walk up ends at "/" or ".".
    for (QString p = QDir::cleanPath(path); p.size() > 1; p = QFileInfo(p).path()) {
        const QFileInfo info(p);
        if (info.isSymLink() && !info.exists())
            return true;
    }
    return false;
}

} // namespace

QString asFolder(const QString& path)
{
    if (path.isEmpty())
        return path;
    QString folder;
    folder.reserve(path.size() + 1);
    // "/opt//quake3" becomes "/opt/quake3/".
    for (const QChar c : path)
        if (c != u'/' || !folder.endsWith(u'/'))
            folder += c;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

FileSystemView realFileSystem()
{
    return {
        .isExecutable =
            [](const QString& path) {
                const QFileInfo info(path);
                return info.isFile() && info.isExecutable();
            },
        .fileNames = [](const QString& folder) { return QDir(folder).entryList(QDir::Files); },
        .findOnPath = [](const QString& name) { return QStandardPaths::findExecutable(name); },
        .resolved =
            [](const QString& path) {
                const QString target = QFileInfo(path).canonicalFilePath();
                return target.isEmpty() ? path : target;
            },
        .homeDir = QDir::homePath(),
        .canWrite = folderWritable,
        .leadsNowhere = linkLeadsNowhere,
    };
}

} // namespace tessark::platform
