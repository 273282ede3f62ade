#include "ScriptFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tessark::console {

namespace {

std::string notAScript(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "it is a named pipe (FIFO), not a script file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a script file";
    if (S_ISDIR(mode))
        return "it is a folder, not a script file";
    return "it is not a regular file";
}

std::string tooLarge()
{
    return "it is larger than " + std::to_string(maxScriptBytes >> 20) + " MiB, too large for a script";
}

} // namespace

ScriptText readScriptFile(const std::string& path)
{
    ScriptText script;
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer before fstat could tell.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        script.error = std::strerror(errno);
        return script;
    }
    struct stat info { };
    if (fstat(fd, &info) != 0)
        script.error = std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        script.error = notAScript(info.st_mode);
    else if (static_cast<unsigned long long>(info.st_size) > maxScriptBytes)
        script.error = tooLarge();
    if (!script.error.empty()) {
        close(fd);
        return script;
    }
    script.text.reserve(static_cast<size_t>(info.st_size));
    char buffer[65536];
    // The size may change while it is read, or be 0 for a file the kernel makes up (/proc): the
    // bound holds on what is read, not on what fstat said.
    while (true) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            script.error = std::strerror(errno);
            break;
        }
        if (script.text.size() + static_cast<size_t>(n) > maxScriptBytes) {
            script.error = tooLarge();
            break;
        }
        script.text.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    if (!script.error.empty())
        script.text.clear();
    return script;
}

} // namespace tessark::console
