#include "folders/FolderNotices.h"

#include <QFile>

#include <atomic>
#include <cerrno>

#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace tessark::platform {

namespace {

std::atomic<bool> noticesUsed { true };

// A change made on another machine, or behind a user-space file system, raises no notice here:
// such folders are told apart by their times alone.
bool changedFromElsewhere(const QByteArray& folder)
{
    struct statfs fs;
    if (statfs(folder.constData(), &fs) != 0)
        return true;
    constexpr quint32 kRemote[] = {
        0x6969, // NFS
        0x517b, // SMB
        0xff534d42, // CIFS
        0xfe534d42, // SMB2
        0x65735546, // FUSE
        0x01021997, // 9P
        0x00c36400, // Ceph
        0x5346414f, // AFS
        0x73757245, // Coda
    };
    for (const quint32 magic : kRemote)
        if (quint32(fs.f_type) == magic)
            return true;
    return false;
}

// What the folder itself undergoes ends the watch's use: removed, renamed, unmounted.
constexpr quint32 kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

} // namespace

std::unique_ptr<FolderNotices> FolderNotices::watch(const QString& folder)
{
    if (!noticesUsed.load())
        return nullptr;
    const QByteArray path = QFile::encodeName(folder);
    if (changedFromElsewhere(path))
        return nullptr;
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // A file's contents and times do not change the list: only names coming and going do.
    const quint32 mask
        = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    if (inotify_add_watch(fd, path.constData(), mask) < 0) {
        close(fd);
        return nullptr;
    }
    return std::unique_ptr<FolderNotices>(new FolderNotices(fd));
}

FolderNotices::~FolderNotices()
{
    close(m_fd);
}

FolderNotices::Drained FolderNotices::drain()
{
    Drained out;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // EAGAIN: nothing more is queued
        for (const char* at = buffer; at < buffer + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(at);
            at += sizeof(inotify_event) + e->len;
            m_gone = m_gone || (e->mask & kFolderGone);
            if (e->mask & IN_Q_OVERFLOW)
                out.readAgain = true;
            else if (e->len > 0 && !(e->mask & IN_ISDIR))
                out.notices.push_back({ QByteArray(e->name), (e->mask & (IN_CREATE | IN_MOVED_TO)) != 0 });
        }
    }
    if (m_gone)
        out.readAgain = true;
    if (out.readAgain)
        out.notices.clear();
    return out;
}

void setFolderNoticesUsed(bool used)
{
    noticesUsed.store(used);
}

} // namespace tessark::platform
