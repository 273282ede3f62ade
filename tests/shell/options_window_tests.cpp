// The options window opened on a compiler that the probe asks in the background.
#include "FakeProgram.h"
#include "shell/CompilerOptionsWindow.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace tessark;
using tessark::testing::writeProgram;

namespace {

TEST(CompilerOptionsWindow, SaysItAsksThenFillsAndOpensFilledOnceTheAnswerIsKnown)
{
    QTemporaryDir dir;
    const QString compiler = dir.filePath("q3map2");
    // Slow enough to be seen asking; only "-help light" lists the light stage.
    writeProgram(compiler,
        "sleep 0.2\n[ \"$*\" = '-help light' ] || exit 0\n"
        "printf 'Light Stage:\\n  -light [options] <filename.map>  Switch that enters this stage\\n"
        "  -bounce <N>               Maximal number of bounces for radiosity\\n'\n");
    platform::CompilerProbe probe;
    QWidget stageDialog;
    auto* field = new QLineEdit("-fast", &stageDialog);
    QPointer<dialogs::CompilerOptionsDialog> window = shell::showCompilerOptions(
        probe, compiler, scripttext::HelpStage::Light, "VLIGHT", field, &stageDialog);
    EXPECT_EQ(window->windowTitle(), "VLIGHT Options of q3map2");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->note()->text(), "Asking q3map2…");
    EXPECT_FALSE(window->optionList()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->optionList()->isVisible(); }, 5000));
    ASSERT_EQ(window->optionList()->topLevelItemCount(), 1);
    window->row("-bounce")->setText(dialogs::CompilerOptionsDialog::ValueColumn, "2");
    window->row("-bounce")->setCheckState(dialogs::CompilerOptionsDialog::NameColumn, Qt::Checked);
    EXPECT_EQ(field->text(), "-fast -bounce 2");
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 1000)); // deleted on close

    window = shell::showCompilerOptions(
        probe, compiler, scripttext::HelpStage::Light, "LIGHT", field, &stageDialog);
    EXPECT_TRUE(window->optionList()->isVisible());
    EXPECT_TRUE(
        window->row("-bounce")->checkState(dialogs::CompilerOptionsDialog::NameColumn) == Qt::Checked);

    // Asked of "-help bsp", which lists nothing.
    auto* bsp
        = shell::showCompilerOptions(probe, compiler, scripttext::HelpStage::Bsp, "BSP", field, &stageDialog);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bsp->note()->text().contains("lists no"); }, 5000));
    EXPECT_EQ(bsp->note()->text(), "q3map2 lists no options for this stage.");
}

TEST(CompilerOptionsWindow, ACompilerThatChangesItselfAsItAnswersIsAskedOncePerOpening)
{
    QTemporaryDir dir;
    const QString compiler = dir.filePath("q3map2");
    const QString asked = dir.filePath("asked.txt");
    // Each answer grows the compiler's own file by a byte; after ten it stops, so that an endless
    // asking shows as a count instead of a hang.
    writeProgram(compiler,
        "echo \"$*\" >>\"" + asked.toLocal8Bit() + "\"\n[ $(wc -l <\"" + asked.toLocal8Bit()
            + "\") -le 10 ] && printf '#' >>\"$0\"\n"
              "printf 'Light Stage:\\n  -light [options] <filename.map>  Switch that enters this stage\\n"
              "  -bounce <N>               Maximal number of bounces for radiosity\\n'\n");
    const auto timesAsked = [&] {
        QFile f(asked);
        return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
    };
    platform::CompilerProbe probe;
    const platform::CompilerProbe::Question question { compiler, { "-help", "light" } };
    QWidget stageDialog;
    auto* field = new QLineEdit(&stageDialog);
    for (const int opening : { 1, 2 }) {
        SCOPED_TRACE(opening);
        QPointer<dialogs::CompilerOptionsDialog> window = shell::showCompilerOptions(
            probe, compiler, scripttext::HelpStage::Light, "LIGHT", field, &stageDialog);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->optionList()->isVisible(); }, 5000));
        QCoreApplication::processEvents();
        EXPECT_FALSE(probe.asking(question));
        EXPECT_EQ(window->optionList()->topLevelItemCount(), 1);
        // The file changed as it answered: asked again at the next opening, not before.
        EXPECT_EQ(timesAsked(), opening);
        EXPECT_FALSE(probe.upToDate(question));
        window->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 1000));
    }
}

} // namespace
