/*
 * Both write functions append to one shared buffer, so text leaves in call order whichever is
 * used. flushOut empties that buffer and cancels the pending timer, so at most one timer is set at
 * a time.
 */
#include "Console.h"

#include <glib.h>

#include <cstdio>
#include <string>

namespace tessark::host {

namespace {

std::string& held()
{
    static std::string bytes;
    return bytes;
}

guint g_flushTimer = 0;

gboolean onFlushTime(gpointer)
{
    // Cleared first, or flushOut would remove the source that is running now.
    g_flushTimer = 0;
    flushOut();
    return G_SOURCE_REMOVE;
}

} // namespace

void flushOut()
{
    if (g_flushTimer) {
        g_source_remove(g_flushTimer);
        g_flushTimer = 0;
    }
    std::string& bytes = held();
    if (!bytes.empty()) {
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        bytes.clear();
    }
    std::fflush(stdout);
}

void writeBatched(std::string_view text)
{
    std::string& bytes = held();
    bytes.append(text);
    if (bytes.size() >= kBatchBytes)
        flushOut();
    else if (!g_flushTimer)
        g_flushTimer = g_timeout_add(kFlushMs, onFlushTime, nullptr);
}

void writeOut(std::string_view text)
{
    held().append(text);
    flushOut();
}

} // namespace tessark::host
