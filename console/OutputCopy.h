#pragma once

#include <cstddef>
#include <cstdint>

namespace tessark::console {

// What became of a tool's output on its way to a redirection file.
struct CopyResult {
    int error = 0; // errno of the first write the file refused (ENOSPC, EIO, ...), 0 when all went in
    std::uint64_t lost = 0; // bytes that did not reach the file
};

// Writes what a tool wrote, piece by piece, into its redirection file. After the first write the
// file refuses the rest is counted as lost, not written.
class FileCopy {
public:
    explicit FileCopy(int to)
        : m_to(to)
    {
    }
    void write(const char* data, size_t size);
    // A read of the tool's output failed with `error`.
    void readFailed(int error);
    const CopyResult& result() const { return m_result; }

private:
    int m_to;
    CopyResult m_result;
};

// Copies everything from the pipe `from` into the file `to` until the pipe's last writer closes it,
// byte for byte. A tool that writes to the file itself may ignore a full disk; through the pipe the
// console sees the failure. After one, the rest is still read and dropped, so that the tool is
// neither blocked nor ended by SIGPIPE.
CopyResult copyOutput(int from, int to);

} // namespace tessark::console
