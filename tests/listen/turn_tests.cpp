// radiant-host taking one stage after another when the next compiler's stream is judged before
// the last one's end was read: a long stream leaves its end waiting behind it in the socket.

#include "ListeningFixture.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tessark::testing;

TEST_F(Listening, TheNextStageIsTakenWhileTheLastOnesEndWaitsBehindItsStream)
{
    startHost({}, 3000);
    const int port = listen();
    ASSERT_GT(port, 0);
    // Many reads' worth of long lines: the host reads one piece a turn and prints each line.
    const std::string line(2000, 'x');
    std::string stream = header();
    constexpr int kLines = 3000;
    for (int n = 0; n < kLines; ++n)
        stream += frame("<message level=\"1\">" + line + "\n</message>");
    stream += frame("<message level=\"1\">last of the first\n</message>");
    // A thread of its own: the host's console is read meanwhile, so that it never waits on it.
    bool firstSent = false, secondSent = false;
    std::thread compilers([&] {
        {
            Client first(port);
            firstSent = first.send(stream);
        }
        // The first has ended, as a compiler that exits: the next one starts and connects.
        Client second(port);
        secondSent = second.send(header() + frame("<message level=\"1\">the second\n</message>"));
    });
    const std::string console = untilStatus();
    compilers.join();
    ASSERT_TRUE(firstSent && secondSent);
    EXPECT_EQ(console.find("refused"), std::string::npos) << console.substr(console.size() - 300);
    EXPECT_NE(
        console.find("[q3map] last of the first\n[listen] stage 1 closed\n[listen] stage 2 connected\n"
                     "[q3map] the second\n[listen] stage 2 closed\n[listen] build over, status 0 (ok)\n"),
        std::string::npos)
        << console.substr(console.size() - 300);
    EXPECT_EQ(host->finish(), 0);
}
