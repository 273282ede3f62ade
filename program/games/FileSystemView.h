#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tessark::platform {

// The looks at the disk that finding the installed games takes, passed in so that tests can
// give a made-up folder tree.
struct FileSystemView {
    // A plain file (links followed) that its owner may run.
    std::function<bool(const QString& path)> isExecutable;
    // The names of the plain files in `folder` (links followed); empty when it cannot be read.
    std::function<QStringList(const QString& folder)> fileNames;
    // The first program of that name on PATH, empty when there is none.
    std::function<QString(const QString& name)> findOnPath;
    // The file a symbolic link finally leads to; any other path as it is.
    std::function<QString(const QString& path)> resolved;
    // The user's home folder, without a trailing "/".
    QString homeDir;
    // Whether the user may write into an existing folder: its mode must grant it to the user, as
    // the installer meant, even where the user is root. A folder that is not there counts as
    // writable; unset: every folder does.
    std::function<bool(const QString& folder)> canWrite = {};
    // Whether the path, or a folder on its way, is a symbolic link that leads to nothing (a loop,
    // a target that is gone); unset: none is.
    std::function<bool(const QString& path)> leadsNowhere = {};
};

// The folder with one "/" at its end and no doubled separators inside; empty stays empty.
QString asFolder(const QString& path);

// The machine's own disk, PATH and home folder, as they are at the time of the call.
FileSystemView realFileSystem();

} // namespace tessark::platform
