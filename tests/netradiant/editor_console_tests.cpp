// The module's console: each line on the editor's stream of its level, as Latin-1 bytes.

#include "EditorConsole.h"

#include "itextstream.h"

#include <gtest/gtest.h>

using namespace tessark::netradiant;

namespace {

// Keeps the exact bytes written to one editor stream. Each of the editor's three global streams
// gets its own recorder, so a test sees both the text and the stream the console chose for it.
class Recorded : public TextOutputStream {
public:
    std::size_t write(const char* buffer, std::size_t length) override
    {
        text.append(buffer, length);
        return length;
    }
    std::string text;
};

// The editor's side of a leak: its open map, and whether its pointfile command works.
class Views : public LeakView {
public:
    std::string openMap() override { return open; }
    bool showPointfile(const std::string& pointfile) override
    {
        // Recorded before the result is returned, so a command that fails still counts as having
        // been asked.
        shown.push_back(pointfile);
        return works;
    }
    std::string open = "/q3/Quake 3 \xC3\x84/baseq3/maps/leak.map";
    bool works = true;
    std::vector<std::string> shown;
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
        // The recorders are members and die with the fixture, so the global streams are pointed
        // away from them here. The replacement is static because it has to outlast this call.
        static NullOutputStream none;
        GlobalOutputStream::instance().setOutputStream(none);
        GlobalWarningStream::instance().setOutputStream(none);
        GlobalErrorStream::instance().setOutputStream(none);
    }

    Recorded normal, warning, error;
    Views views;
};

} // namespace

TEST_F(EditorStreams, CompilerLinesGoToTheStreamOfTheirLevel)
{
    EditorListenConsole console(views);
    // Levels 0 and 1 share the normal stream, 2 is the warning stream and 3 the error stream. Each
    // line gains a newline but, unlike a note, no "Tessark: " prefix.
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
    EditorListenConsole console(views);
    console.note(1, "listening on 127.0.0.1:39000");
    console.note(2, "refused a connection while stage 1 is connected");
    console.note(3, "cannot listen on 127.0.0.1:39000: Address already in use");
    // Takes no level, yet lands on the warning stream, after the level 2 note.
    console.leakPath(2);
    EXPECT_EQ(normal.text, "Tessark: listening on 127.0.0.1:39000\n");
    EXPECT_EQ(warning.text,
        "Tessark: refused a connection while stage 1 is connected\n"
        "Tessark: the compiler sent a leak's path of 2 points\n");
    EXPECT_EQ(error.text, "Tessark: cannot listen on 127.0.0.1:39000: Address already in use\n");
}

// The open map's leak (or its region's, which has the same pointfile) is shown at once in the
// views; another map's is only written beside that map.
TEST_F(EditorStreams, ALeakIsShownOnlyWhenTheOpenMapLeaked)
{
    struct Case {
        const char* name;
        std::string compiled;
        bool works;
        // Whether the views are asked to show the pointfile, not whether they manage it: "the
        // command missing" has works false and shown true.
        bool shown;
        std::string line;
    };
    const std::string maps = "/q3/Quake 3 \xC3\x84/baseq3/maps/";
    // The same folder as the console prints it: the two UTF-8 bytes C3 84 become the single
    // Latin-1 byte C4.
    const std::string latin1 = "/q3/Quake 3 \xC4/baseq3/maps/";
    const Case cases[] = {
        { "the open map", maps + "leak.map", true, true,
            "Tessark: the leak's path is in " + latin1
                + "leak.lin: shown in the views (File > Pointfile hides it)\n" },
        { "a region of it", maps + "leak.reg", true, true,
            "Tessark: the leak's path is in " + latin1
                + "leak.lin: shown in the views (File > Pointfile hides it)\n" },
        { "the command missing", maps + "leak.map", false, true,
            "Tessark: the leak's path is in " + latin1 + "leak.lin: File > Pointfile shows it\n" },
        { "another map", maps + "boxleak.map", true, false,
            "Tessark: the leak's path is in " + latin1
                + "boxleak.lin, beside the map compiled, which is not the open map\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share the fixture's recorders, so what the case before left would otherwise
        // fail the exact comparisons below.
        warning.text.clear();
        views.shown.clear();
        views.works = c.works;
        EditorListenConsole console(views);
        // Only the extension is replaced: leak.map and leak.reg both give leak.lin, while
        // boxleak.map gives boxleak.lin.
        const std::string pointfile = c.compiled.substr(0, c.compiled.rfind('.')) + ".lin";
        console.pointfileWritten(pointfile, c.compiled);
        // The views get the path in its original UTF-8; only the console line is converted.
        EXPECT_EQ(
            views.shown, c.shown ? std::vector<std::string> { pointfile } : std::vector<std::string> {});
        EXPECT_EQ(warning.text, c.line);
    }
}
