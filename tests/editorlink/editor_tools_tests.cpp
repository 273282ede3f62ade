// The compilers the editor's build takes: a stored path that is there, else the editor's tools
// folder under the Windows name or the names the editor's own builds use.

#include "editorlink/EditorTools.h"

#include <QSet>

#include <gtest/gtest.h>

using tessark::editorlink::Compilers;
using tessark::editorlink::editorCompilers;

// Runs the choice of compilers over a table of imagined folders, without touching the disk. Each
// row's files become a set of full paths, and editorCompilers asks a lambda over that set whether
// a path is there. The q3map and bspc results are then compared separately, because each is chosen
// independently of the other.
TEST(EditorTools, TheToolsFolderOffersItsCompilersByTheirWindowsOrLinuxNames)
{
    const QString tools = QStringLiteral("/editor/");
    struct Case {
        const char* name;
        QStringList files; // in the tools folder, or full paths
        // Left out in a row, this stands for an editor with nothing stored, so the choice rests on
        // the tools folder alone.
        Compilers stored = {};
        Compilers chosen;
    } cases[] = {
        { .name = "Windows names",
            .files = { "q3map.exe", "bspc.exe", "q3map2", "mbspc" },
            .chosen = { "/editor/q3map.exe", "/editor/bspc.exe" } },
        { .name = "the editor's own build",
            .files = { "q3map2.x86_64", "mbspc.x86_64" },
            .chosen = { "/editor/q3map2.x86_64", "/editor/mbspc.x86_64" } },
        { .name = "plain names before the machine's",
            .files = { "q3map2", "q3map2.x86_64", "mbspc", "mbspc.x86_64", "bspc" },
            .chosen = { "/editor/q3map2", "/editor/mbspc" } },
        { .name = "bspc last",
            .files = { "q3map2", "bspc", "mbspc.x86_64" },
            .chosen = { "/editor/q3map2", "/editor/mbspc.x86_64" } },
        { .name = "only bspc",
            .files = { "q3map2", "bspc" },
            .chosen = { "/editor/q3map2", "/editor/bspc" } },
        { .name = "one under each kind of name",
            .files = { "q3map.exe", "mbspc.x86_64" },
            .chosen = { "/editor/q3map.exe", "/editor/mbspc.x86_64" } },
        { .name = "none: the Windows names, for the check to fail",
            .files = {},
            .chosen = { "/editor/q3map.exe", "/editor/bspc.exe" } },
        { .name = "a stored path that is there stays",
            .files = { "q3map2.x86_64", "mbspc.x86_64", "/opt/q3map2", "/opt/mbspc" },
            .stored = { "/opt/q3map2", "/opt/mbspc" },
            .chosen = { "/opt/q3map2", "/opt/mbspc" } },
        { .name = "a stored path that is gone gives way",
            .files = { "q3map2.x86_64", "/opt/mbspc" },
            .stored = { "/opt/q3map2", "/opt/mbspc" },
            .chosen = { "/editor/q3map2.x86_64", "/opt/mbspc" } },
        { .name = "a stored path that is gone, and nothing in the folder",
            .files = {},
            .stored = { "/opt/q3map2", "" },
            .chosen = { "/opt/q3map2", "/editor/bspc.exe" } },
    };
    for (const Case& c : cases) {
        QSet<QString> files;
        // A bare name such as q3map2 becomes /editor/q3map2, while /opt/q3map2 starts with a slash
        // and is kept, so one list can fill both the folder and the stored places.
        for (const QString& f : c.files)
            files.insert(f.startsWith(u'/') ? f : tools + f);
        // With /opt/q3map2 stored but only q3map2.x86_64 and /opt/mbspc in the set, q3map falls
        // back to /editor/q3map2.x86_64 and bspc keeps its stored path.
        const Compilers chosen
            = editorCompilers(tools, c.stored, [&](const QString& path) { return files.contains(path); });
        // EXPECT lets the remaining rows run after a mismatch, and the row's name tells which one
        // failed.
        EXPECT_EQ(chosen.q3map, c.chosen.q3map) << c.name;
        EXPECT_EQ(chosen.bspc, c.chosen.bspc) << c.name;
    }
}
