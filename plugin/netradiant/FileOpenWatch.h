#pragma once

#include <optional>
#include <string>

namespace tessark::netradiant {

// Whether a file is opened between the watch's start and the question: nothing when the system
// cannot tell.
class FileOpenWatch {
public:
    explicit FileOpenWatch(const std::string& path);
    ~FileOpenWatch();
    FileOpenWatch(const FileOpenWatch&) = delete;
    FileOpenWatch& operator=(const FileOpenWatch&) = delete;

    std::optional<bool> opened() const;

private:
    int m_fd = -1;
};

} // namespace tessark::netradiant
