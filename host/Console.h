#pragma once

#include <string_view>

namespace tessark::host {

// The editor console and the host's own report lines: standard output, byte for byte, in the
// order written. writeOut flushes at once (with whatever was batched before it), so that a
// driving program sees each text as it happens.
void writeOut(std::string_view text);

// For a compiler's stream, which may bring millions of lines: the texts are held and written
// together, once kBatchBytes are held or kFlushMs after the first, whichever comes first (the
// timer runs on the default main context), or by the next writeOut or flushOut.
void writeBatched(std::string_view text);

// Writes what is held now; before the host ends or writes elsewhere (standard error).
void flushOut();

inline constexpr std::size_t kBatchBytes = 64 * 1024;
inline constexpr unsigned kFlushMs = 20;

} // namespace tessark::host
