// The module's console: each line on the editor's stream of its level, as Latin-1 bytes.

#include "EditorConsole.h"

#include "itextstream.h"

#include <gtest/gtest.h>

using namespace tessark::netradiant;

namespace {

class Recorded : public TextOutputStream {
public:
    std::size_t write(const char* buffer, std::size_t length) override
    {
        text.append(buffer, length);
        return length;
    }
    std::string text;
};

// The editor's three streams, as the editor hands them to a module it loads.
class EditorStreams : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlobalOutputStream::instance().setOutputStream(normal);
        GlobalWarningStream::instance().setOutputStream(warning);
        GlobalErrorStream::instance().setOutputStream(error);
    }
    void TearDown() override
    {
        static NullOutputStream none;
        GlobalOutputStream::instance().setOutputStream(none);
        GlobalWarningStream::instance().setOutputStream(none);
        GlobalErrorStream::instance().setOutputStream(none);
    }

    Recorded normal, warning, error;
};

} // namespace

TEST_F(EditorStreams, CompilerLinesGoToTheStreamOfTheirLevel)
{
    EditorListenConsole console;
    console.compilerLine(0, "--- ProcessWorldModel ---");
    console.compilerLine(1, "   12 brushes");
    console.compilerLine(2, "WARNING: Couldn't find image for shader textures/base_wall/concrete");
    console.compilerLine(3, "MAP LEAKED");
    EXPECT_EQ(normal.text, "--- ProcessWorldModel ---\n   12 brushes\n");
    EXPECT_EQ(warning.text, "WARNING: Couldn't find image for shader textures/base_wall/concrete\n");
    EXPECT_EQ(error.text, "MAP LEAKED\n");
}

TEST_F(EditorStreams, TheListenersOwnLinesSayTessark)
{
    EditorListenConsole console;
    console.note(1, "listening on 127.0.0.1:39000");
    console.note(2, "refused a connection while stage 1 is connected");
    console.note(3, "cannot listen on 127.0.0.1:39000: Address already in use");
    console.leakPath(2);
    console.pointfileWritten("/q3/Quake 3 \xC3\x84/baseq3/maps/leak.lin");
    EXPECT_EQ(normal.text, "Tessark: listening on 127.0.0.1:39000\n");
    EXPECT_EQ(warning.text,
        "Tessark: refused a connection while stage 1 is connected\n"
        "Tessark: the compiler sent a leak's path of 2 points\n"
        "Tessark: the leak's path is in /q3/Quake 3 \xC4/baseq3/maps/leak.lin: File > Pointfile "
        "shows it\n");
    EXPECT_EQ(error.text, "Tessark: cannot listen on 127.0.0.1:39000: Address already in use\n");
}
