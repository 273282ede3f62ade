// Opening the list of a compiler's options with its answer already known, for `bench/run.sh`:
// the LIGHT list of the real q3map2 ("-help light", asked once ahead), from the call that makes
// the window to the window painted. Median of the runs.
//
//   options_bench q3map2 [runs=51]
#include "shell/CompilerOptionsWindow.h"
#include "shell/ProgramStyle.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace tessark;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: options_bench q3map2 [runs]\n");
        return 2;
    }
    const QString q3map2 = QString::fromLocal8Bit(argv[1]);
    const int runs = argc > 2 ? std::atoi(argv[2]) : 51;
    shell::applyProgramStyle();
    shell::applyProgramFont();
    platform::CompilerProbe probe(10000);
    const platform::CompilerProbe::Question light { q3map2,
        scripttext::helpArguments(scripttext::HelpStage::Light) };
    if (probe.answer(light).isEmpty()) {
        std::fprintf(stderr, "options_bench: %s answers nothing to -help light\n", argv[1]);
        return 1;
    }
    QWidget stageDialog;
    auto* field = new QLineEdit(QStringLiteral("-fast -samples 3 -bounce 8"), &stageDialog);
    std::vector<double> ms;
    int rows = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        auto* window = shell::showCompilerOptions(
            probe, q3map2, scripttext::HelpStage::Light, "LIGHT", field, &stageDialog);
        QCoreApplication::processEvents();
        window->repaint();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        rows = window->optionList()->topLevelItemCount();
        delete window;
    }
    std::sort(ms.begin(), ms.end());
    std::printf(
        "options window, q3map2's LIGHT list (%d options) known: open to painted %.2f ms median of %d "
        "(goal: under 50 ms)\n",
        rows, ms[ms.size() / 2], runs);
    return rows > 0 ? 0 : 1;
}
