/*
 * Binds each look at the disk to Qt calls that run anew every time, while homeDir is fixed when
 * the view is made.
 */
#include "FileSystemView.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tessark::platform {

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
                // canonicalFilePath gives an empty string for a missing file or a dangling link.
                const QString target = QFileInfo(path).canonicalFilePath();
                return target.isEmpty() ? path : target;
            },
        .homeDir = QDir::homePath(),
    };
}

} // namespace tessark::platform
