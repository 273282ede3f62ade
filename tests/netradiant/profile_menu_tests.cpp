// The module's menu read from a store that Vantrel's own profile code wrote.
#include "ProfileMenu.h"
#include "settings/Profiles.h"
#include "settings/Store.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace tessark;
using namespace tessark::netradiant;

namespace {

// Compares the profile names read straight from the text of a settings file with the names
// settings::Profiles gives for the store that wrote it, order included. The file is read while its
// store is still open, so each save and removal must have reached the disk when it returns. A
// second test turns profile names into menu commands and back, on literal strings alone.
std::string textOf(const QString& file)
{
    std::ifstream in(file.toStdString(), std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

std::vector<std::string> listed(const settings::Profiles& profiles)
{
    std::vector<std::string> names;
    for (const settings::Profile& p : profiles.list())
        names.push_back(p.name.toStdString());
    return names;
}

} // namespace

TEST(ProfileMenu, ListsWhatVantrelListsWhateverTheNames)
{
    QTemporaryDir dir;
    settings::Store store(dir.filePath("Orvane.ini"));
    settings::Profiles profiles(store);
    const settings::BuildSetting setting = settings::firstRunSetting();
    // Names the store's writer escapes or quotes, each in its own way.
    for (const char* name :
        { "a/b", "c\\d", "e]f", "g=h", "@at", " blank ", "quo\"te", "x,y", "1a\x7e", "ü ß ☃", "Profile3" })
        ASSERT_TRUE(profiles.saveAs(QString::fromUtf8(name), setting).ok()) << name;
    ASSERT_TRUE(profiles.saveAs("Final", setting).ok()); // changed, still listed once
    // No line here saved this profile: a new store starts with it, so its removal has to be
    // readable from the file too.
    ASSERT_TRUE(profiles.remove("Quick test").ok());
    ASSERT_TRUE(profiles.remove("a/b").ok());
    EXPECT_EQ(profileNames(textOf(store.file())), listed(profiles));
    EXPECT_EQ(profileNames(""),
        (std::vector<std::string> { "Quick test", "Final", "Final + bot file", "Entities only" }));
}

TEST(ProfileMenu, OneBuildPerProfileFollowingBuildMap)
{
    // The editor shows the list from its end.
    EXPECT_EQ(commandList({}), "About...;-;Build Map;Open Tessark");
    // The names go in last first, and "a;b" gets no command because the semicolon parts the list's
    // entries.
    EXPECT_EQ(commandList({ "Quick test", "Mine (2)", "a;b" }),
        "About...;-;Build Map (Mine (2));Build Map (Quick test);Build Map;Open Tessark");
    struct Case {
        const char* command;
        std::optional<std::string> profile;
    };
    // "Mine (2)" comes back whole, so the name runs to the last bracket, not to the first closing
    // one.
    const Case cases[] = {
        { "Build Map (Final)", "Final" },
        { "Build Map (Mine (2))", "Mine (2)" },
        { "Build Map", std::nullopt },
        { "Build Map ()", std::nullopt },
        { "Build Map (Final", std::nullopt },
        { "Open Tessark", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(profileOfCommand(c.command), c.profile) << c.command;
}
