#pragma once

// A real small file system for the store's full-disk cases: a tmpfs of its own, in a mount
// namespace of the test's own where it may make one (each test runs as its own process).

#include <QDir>
#include <QFile>
#include <QString>

#include <sched.h>
#include <sys/mount.h>

namespace tessark::testing {

class SmallDisk {
public:
    SmallDisk(const QString& where, const char* size)
        : m_where(where)
    {
        QDir().mkpath(where);
        if (::unshare(CLONE_NEWNS) == 0)
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        const QByteArray options = QByteArray("size=") + size;
        m_mounted
            = ::mount("tmpfs", QFile::encodeName(where).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount(QFile::encodeName(m_where).constData());
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }

    // Fills the disk with pages of its own, then gives `pages` of them back.
    void leaveFree(int pages)
    {
        int filled = 0;
        for (;; ++filled) {
            QFile f(fill(filled));
            if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(4096, 'z')) != 4096 || !f.flush())
                break;
        }
        QFile::remove(fill(filled));
        for (int i = 0; i < pages && i < filled; ++i)
            QFile::remove(fill(i));
    }

private:
    QString fill(int n) const { return m_where + QStringLiteral("/fill%1").arg(n); }

    QString m_where;
    bool m_mounted = false;
};

} // namespace tessark::testing
