#pragma once

// The arguments of a test's own Xvfb. Tests run side by side, each in a network namespace of its
// own, where every Xvfb would take display 0: they would then share the files the server names
// after its display (its compiled keymap, /var/lib/xkb/server-0.xkm), and a keymap written by one
// while another reads it stops that server ("Failed to activate virtual core keyboard"). So each
// server gets a display number no other test process holds, reserved by a lock that ends with the
// process. -noreset: without it the server resets when its last client leaves (a probe such as
// xdpyinfo, or a Vantrel that just ended), and a client connecting during the reset is accepted
// but never answered.

#include <sys/file.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace tessark::testing {

// A display number from 100 on that no other process of the tests holds; kept by this process
// until it ends (a lock on an open file, which the kernel drops with the process).
inline int reserveDisplayNumber()
{
    for (int n = 100; n < 1000; ++n) {
        const std::string lock = "/tmp/.tessark-display-" + std::to_string(n) + ".lock";
        const int fd = ::open(lock.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return n; // the descriptor stays open: the lock lasts as long as the process
        ::close(fd);
    }
    return -1;
}

// "-displayfd 1" tells when the server is ready: it writes the display's number then.
inline std::vector<std::string> xvfbArguments(const std::string& screen)
{
    std::vector<std::string> arguments;
    if (const int n = reserveDisplayNumber(); n >= 0)
        arguments.push_back(":" + std::to_string(n));
    for (const char* a : { "-displayfd", "1", "-nolisten", "tcp", "-noreset", "-screen", "0" })
        arguments.emplace_back(a);
    arguments.push_back(screen);
    return arguments;
}

} // namespace tessark::testing
