#pragma once

// Builds with the real map compiler and bot-file compiler linked into the game folder as
// q3map.exe and bspc.exe, driven through Vantrel's own widgets.
#include "ConsoleBuild.h"
#include "RealTools.h"

#include <functional>

namespace tessark::testing {

struct RealBuild : ConsoleBuild {
    std::string q3map2;
    QString map, bsp, junk;

    void SetUp() override
    {
        const RealCompilers tools = realCompilers();
        if (!tools.missing.empty())
            GTEST_SKIP() << tools.missing;
        q3map2 = tools.q3map2;
        // No "quake" in the game folder's path: the compiler must find the textures through
        // what the script tells it, not by guessing.
        makeGame("games/q3 é",
            { { "q3map.exe", QString::fromStdString(tools.q3map2) },
                { "bspc.exe", QString::fromStdString(tools.mbspc) }, { "quake3.exe", TESSARK_STANDIN } });
        ASSERT_FALSE(rig.game.contains("quake", Qt::CaseInsensitive));
        writeTestTextures(rig.game.toStdString());
        junk = rig.game + "junk.txt";
        placeMap(TestMap::Sealed, rig.maps + "/box.map");
    }

    // Writes the map's text to `path`, the map the next builds take.
    void placeMap(TestMap text, const QString& path)
    {
        map = path;
        bsp = path.chopped(4) + ".bsp";
        writeBytes(map, QByteArray::fromStdString(testMapText(text)));
    }

    // The toolbar's Build on the map; waits for the game stand-in, the script's last line.
    void build(shell::Vantrel& app)
    {
        QFile::remove(record);
        QFile::remove(bsp);
        ASSERT_TRUE(app.windows().mainWindow().mapList()->setFileName(QFileInfo(map).fileName()).ok());
        app.windows().frame().button(shell::ToolbarButton::Build)->trigger();
        ASSERT_TRUE(rig.presenter.shown.empty()) << rig.presenter.texts().join("|").toStdString();
        ASSERT_TRUE(waitFor("== quake3.exe", record, 60000)) << textOf(terminalLog).toStdString();
    }

    // Opens a Custom stage's dialog with its "Options" button, types `words` into "More options"
    // and closes it with Enter, its "&Ok".
    void typeMoreOptions(shell::Vantrel& app, shell::Stage stage, const QString& words)
    {
        auto& f = app.windows().mainWindow();
        QPushButton* const options[]
            = { f.optionsButton(settings::Stage::Bsp), f.optionsButton(settings::Stage::Vis),
                  f.optionsButton(settings::Stage::Light), f.optionsButton(settings::Stage::Vlight) };
        options[int(stage)]->click();
        auto& d = app.windows().stage(stage);
        d.moreOptions()->setText(words);
        QTest::keyClick(d.moreOptions(), Qt::Key_Return);
    }

    // The map compiled straight from the command line, for the bot-file dialog's list.
    void compileWithoutVantrel()
    {
        ASSERT_EQ(std::system(("\"" + q3map2 + "\" -fs_basepath \"" + rig.game.toStdString() + "\" \""
                      + map.toStdString() + "\" >/dev/null 2>&1")
                                  .c_str()),
            0);
    }

    // The bot-file dialog's Build on the map's .bsp in `mode`, `set` filling in its options;
    // waits for `output` in the maps folder, then closes the dialog.
    void buildBotFile(shell::Vantrel& app, const char* mode, const QString& output,
        const std::function<void(dialogs::BotFileDialog&)>& set)
    {
        const QString made = QFileInfo(map).path() + "/" + output;
        QFile::remove(made);
        app.windows().mainWindow().botOptions()->click();
        auto& b = *app.windows().botFileDialog();
        b.bspList->refresh();
        ASSERT_TRUE(b.bspList->setFileName(QFileInfo(bsp).fileName()).ok());
        b.findChild<QRadioButton*>(mode)->click();
        set(b);
        b.buildButton->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(made); }, 30000))
            << textOf(terminalLog).toStdString();
        b.closeButton->click(); // "&Close"
    }

    void expectLitAndVised(const char* what)
    {
        const BspReport report = bspReport(q3map2, bsp.toStdString());
        EXPECT_GE(report.lightmaps, 1) << what << "\n" << report.text;
        EXPECT_GT(report.visibility, 0) << what << "\n" << report.text;
        EXPECT_FALSE(textOf(junk).contains("Couldn't find image")) << what << "\n"
                                                                   << textOf(junk).toStdString();
    }
};

} // namespace tessark::testing
