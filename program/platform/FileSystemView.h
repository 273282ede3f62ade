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
};

// The machine's own disk, PATH and home folder, as they are at the time of the call.
FileSystemView realFileSystem();

} // namespace tessark::platform
