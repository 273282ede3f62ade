#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

namespace tessark::platform {

// The kernel's notices of the names made, removed and renamed in one folder. The kernel queues
// them within the call that made the change, so a drain holds every change made before it.
class FolderNotices {
public:
    // Null when the kernel will not tell of `folder` (no watches left, a file system whose
    // changes come from elsewhere, or notices turned off).
    static std::unique_ptr<FolderNotices> watch(const QString& folder);
    ~FolderNotices();
    FolderNotices(const FolderNotices&) = delete;
    FolderNotices& operator=(const FolderNotices&) = delete;

    struct Notice {
        QByteArray name;
        bool came; // made or renamed into the folder; otherwise removed or renamed away
    };
    struct Drained {
        std::vector<Notice> notices; // in the order the changes were made
        // Notices were lost, or the folder itself went: only a new read tells what it holds.
        bool readAgain = false;
    };
    // Everything queued so far; it never waits.
    Drained drain();

private:
    explicit FolderNotices(int fd)
        : m_fd(fd)
    {
    }
    int m_fd;
    bool m_gone = false;
};

// Lets the tests take the path of a system that gives no notices.
void setFolderNoticesUsed(bool used);

} // namespace tessark::platform
