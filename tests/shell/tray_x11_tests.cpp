// On a real X server with a tray: minimizing with "Minimize to Tray" puts one icon there.
#include "Fakes.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace tessark::testing;

TEST(TrayOnX11, MinimizingPutsTheIconInTheTray)
{
    ASSERT_TRUE(QTest::qWaitFor([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 5000));
    Rig rig;
    rig.trayAvailable = true;
    rig.seedPaths();
    rig.touch(rig.maps + "/dm1.map");
    auto& app = rig.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.windows().frame()));
    app.windows().mainWindow().action(tessark::shell::MenuAction::MinimizeToTray)->setChecked(true);
    app.windows().mainWindow().mapList()->setCurrentRow(0);
    app.tray().minimizeFrame();
    EXPECT_FALSE(app.windows().frame().isVisible());
    ASSERT_TRUE((app.tray().icon() && app.tray().icon()->isVisible()));
    // The tray has taken the icon in when it has a place on the screen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.tray().icon()->geometry().isValid(); }, 5000));
    EXPECT_EQ(app.tray().icon()->toolTip(), "Tessark for GTKRadiant");
    app.buildMenuClicked(tessark::shell::BuildMenuItem::Restore);
    EXPECT_FALSE((app.tray().icon() && app.tray().icon()->isVisible()));
}
