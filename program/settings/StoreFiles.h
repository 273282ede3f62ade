#pragma once

// What the store's units share about the files beside the store: its lock, the file written
// aside, a file's bytes. Only the store's own sources include it.

#include <QByteArray>
#include <QFile>
#include <QLockFile>
#include <QString>

#include <filesystem>

namespace tessark::settings::storefiles {

inline std::filesystem::path pathOf(const QString& file)
{
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

// The store's lock: the one QSettings itself takes for the file, so that two programs never
// replace it at the same moment and leftovers can be told from a save in progress.
class StoreLock {
public:
    StoreLock(const QString& file, int waitMs)
        : m_lock(file + QStringLiteral(".lock"))
    {
        m_locked = m_lock.tryLock(waitMs);
    }
    bool locked() const { return m_locked; }
    QString why() const
    {
        switch (m_lock.error()) {
        case QLockFile::LockFailedError:
            return QStringLiteral("another program is saving it");
        case QLockFile::PermissionError:
            return QStringLiteral("its folder cannot be written");
        default:
            return QStringLiteral("its lock file cannot be made");
        }
    }

private:
    QLockFile m_lock;
    bool m_locked = false;
};

// Where a save writes the new state before it is renamed over the file. Only a holder of the
// store's lock writes it.
inline QString tempFile(const QString& file)
{
    return file + QStringLiteral(".new");
}

inline QByteArray contentsOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace tessark::settings::storefiles
