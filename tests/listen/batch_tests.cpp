// radiant-host writes a heavy stream's lines to its console in batches: nothing may be lost or
// reordered across the batches, and a line still comes while its stage stays connected.

#include "ListeningFixture.h"

#include <gtest/gtest.h>

using namespace tessark::testing;

namespace {

// A stream of `lines` lines in runs of three levels, cut into messages at a fixed stride that
// falls anywhere in a line, as the compiler flushes its text; and the console lines it must give.
struct HeavyStream {
    std::string bytes;
    std::string console;
};

HeavyStream heavyStream(int lines)
{
    const char* prefixes[] = { "[q3map] ", "[q3map] ", "[q3map warning] " };
    HeavyStream heavy { header(), {} };
    std::string pending;
    int pendingLevel = 0;
    auto send = [&] {
        if (!pending.empty())
            heavy.bytes
                += frame("<message level=\"" + std::to_string(pendingLevel) + "\">" + pending + "</message>");
        pending.clear();
    };
    for (int i = 0; i < lines; ++i) {
        // A run of 7 lines keeps its level; the runs go 0, 1, 2.
        const int level = i / 7 % 3;
        if (level != pendingLevel) {
            send();
            pendingLevel = level;
        }
        // Lengths from 1 to over 300 bytes, each line its own.
        const std::string text
            = "line " + std::to_string(i) + std::string(std::size_t(i * 37 % 311), 'a' + char(i % 26));
        heavy.console += prefixes[level] + text + "\n";
        for (char c : text + "\n") {
            pending += c;
            if (pending.size() == 541)
                send();
        }
    }
    send();
    return heavy;
}

} // namespace

TEST_F(Listening, AHeavyStreamReachesTheConsoleWholeAndInOrder)
{
    // About 3.7 MB of console text: dozens of batches, each cut inside a line.
    const HeavyStream heavy = heavyStream(24000);
    startHost({});
    const int port = listen();
    ASSERT_GT(port, 0);
    // The stand-in sends it while the host's console is read, so that neither waits for the other.
    EXPECT_EQ(compile(port, heavy.bytes), standinOutput());
    EXPECT_EQ(untilStatus(),
        "[listen] stage 1 connected\n" + heavy.console + "[listen] stage 1 closed\n"
            + "[listen] build over, status 0 (ok)\n");
}

TEST_F(Listening, ALineComesWhileItsStageStaysConnected)
{
    startHost({});
    const int port = listen();
    ASSERT_GT(port, 0);
    Client compiler(port);
    ASSERT_TRUE(compiler.send(header() + frame("<message level=\"0\">first line\n</message>")));
    // The stage neither closes nor sends more: only the console's own flush can bring the line.
    EXPECT_EQ(host->readUntil("[q3map] first line\n"), "[listen] stage 1 connected\n[q3map] first line\n")
        << host->output();
    ASSERT_TRUE(compiler.send(frame("<message level=\"2\">a warn</message>")));
    ASSERT_TRUE(compiler.send(frame("<message level=\"2\">ing\n</message>")));
    EXPECT_EQ(host->readUntil("\n"), "[q3map warning] a warning\n") << host->output();
    compiler.end();
    EXPECT_EQ(untilStatus(), "[listen] stage 1 closed\n[listen] build over, status 0 (ok)\n");
}
