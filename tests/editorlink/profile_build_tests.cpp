// DispatchBSPCommandWithProfile: the editor's build with one of the build profiles.
#include "FileBytes.h"
#include "LinkRig.h"
#include "settings/Profiles.h"

#include <QDBusError>
#include <QFile>
#include <gtest/gtest.h>

using namespace tessark;
using namespace tessark::testing;

namespace {

// Sends a build command that carries a profile name and checks the script, the setting left in the
// model and the reply. The rig's constructor puts the tools and the map in place, starts the link,
// creates the editor's object and then sends its paths, so build can be called at once. One test
// saves a profile and then uses a shipped one; the other asks for a name that doesn't exist.
struct ProfileRig : LinkRig {
    QString object, map;
    ProfileRig()
    {
        touchTools();
        map = maps + "/dm1.map";
        touch(map);
        startLink();
        object = plugin->create();
        sendEditorPaths(object);
    }
    QDBusMessage build(const QString& profile)
    {
        return plugin->object(
            object, "DispatchBSPCommandWithProfile", { QString("Build Map"), map, profile });
    }
};

} // namespace

TEST(DispatchBSPCommandWithProfile, BuildsWithTheProfileWhichThenIsTheCurrentSetting)
{
    ProfileRig rig;
    auto& app = *rig.app;
    settings::BuildSetting mine = settings::buildSettingOf(app.model());
    mine.modes[std::size_t(settings::Stage::Bsp)] = settings::StageMode::Custom;
    mine.options[std::size_t(settings::OptionSet::Bsp)].more = "-meta -v";
    mine.modes[std::size_t(settings::Stage::Light)] = settings::StageMode::None;
    // The name holds /, = and ], which INI-style text gives a meaning, and must still be found
    // unchanged by the call below.
    ASSERT_TRUE(settings::Profiles(*rig.store).saveAs("a/b=c]", mine).ok());
    // Taken after saveAs, so a later difference can only come from what follows the save.
    const QByteArray storeBefore = bytesOf(rig.store->file());

    const QDBusMessage r = rig.build("a/b=c]");
    ASSERT_TRUE(succeeded(r)) << r.errorMessage().toStdString();
    const QByteArray script = bytesOf(rig.game + "tessark.bat");
    EXPECT_TRUE(script.contains(" -meta -v \"" + rig.map.toUtf8() + "\"")) << script.constData();
    EXPECT_FALSE(script.contains(" -light ")) << script.constData();
    ASSERT_EQ(rig.launcher.launches.size(), 1u);
    EXPECT_EQ(settings::buildSettingOf(app.model()).options[0].more, "-meta -v");
    EXPECT_EQ(app.model().mode(settings::Stage::Light), settings::StageMode::None);
    EXPECT_EQ(bytesOf(rig.store->file()), storeBefore) << "a build saves nothing";

    // The shipped one, heard like any other build.
    QStringList talk;
    // Connected after the first build, so only the text of the second is counted.
    QObject::connect(&app.talkBack(), &shell::TalkBack::changed, [&](const QString& t) { talk << t; });
    ASSERT_TRUE(succeeded(rig.build("Final")));
    // The earlier profile had set the light stage to None; this one has to bring it back.
    EXPECT_TRUE(bytesOf(rig.game + "tessark.bat")
                    .contains(" -light -patchshadows -fast -samples 2 -filter -bounce 8 "));
    EXPECT_EQ(talk, QStringList { "TriggerListen" });
}

TEST(DispatchBSPCommandWithProfile, AnUnknownProfileIsRefusedAndChangesNothing)
{
    ProfileRig rig;
    const settings::BuildSetting before = settings::buildSettingOf(rig.app->model());
    const QDBusMessage r = rig.build("Nobody");
    ASSERT_EQ(r.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(r.errorName(), QDBusError::errorString(QDBusError::InvalidArgs));
    EXPECT_EQ(r.errorMessage(), "There is no profile named \"Nobody\".");
    EXPECT_FALSE(QFile::exists(rig.game + "tessark.bat"));
    EXPECT_TRUE(rig.launcher.launches.empty());
    // The setting is compared as a whole, so a profile applied in part would show.
    EXPECT_EQ(settings::buildSettingOf(rig.app->model()), before);
}
