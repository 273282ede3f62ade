#include "BuildCommands.h"

#include "BotFileDialog.h"
#include "GameDialog.h"
#include "Launcher.h"
#include "MainWindow.h"
#include "SharedStrings.h"
#include "StageDialog.h"
#include "TalkBack.h"

namespace tessark::shell {

using dialogs::Style;
using dialogs::TickBox;

const QString BuildCommands::kScript = QStringLiteral("tessark.bat");
const QString BuildCommands::kBotScript = QStringLiteral("bspc.bat");
const QString BuildCommands::kLog = QStringLiteral("junk.txt");

namespace {

scripttext::StageMode modeOf(QRadioButton* none, QRadioButton* normal, QRadioButton* custom)
{
    if (custom->isChecked())
        return scripttext::StageMode::Custom;
    if (normal->isChecked())
        return scripttext::StageMode::Normal;
    if (none->isChecked())
        return scripttext::StageMode::None;
    return scripttext::StageMode::Unset;
}

} // namespace

BuildCommands::BuildCommands(BuildView& view, SharedStrings& shared, TalkBack& talkBack)
    : m_app(view)
    , m_shared(shared)
    , m_talkBack(talkBack)
{
}

void BuildCommands::compilerPathKnown()
{
    if (!m_shared.Q3mapPath.isEmpty())
        m_probe.ask(m_shared.Q3mapPath);
}

void BuildCommands::botFileBuild()
{
    if (m_app.botFileDialog()->bspList->fileName().isEmpty()) {
        m_app.message(
            QStringLiteral("Please select a BSP file to compile."), Style::Exclamation, m_app.botFileDialog());
        return;
    }
    if (WriteBotScript())
        launchScript(kBotScript, false, nullptr);
}

bool BuildCommands::mapSelected() { return !m_app.mainWindow().mapList->fileName().isEmpty(); }

scripttext::BuildInputs BuildCommands::buildInputs()
{
    MainWindow& f = m_app.mainWindow();
    scripttext::BuildInputs in;
    in.q3mapPath = m_shared.Q3mapPath;
    in.gamePath = m_shared.GamePath;
    in.bspcPath = m_shared.BspcPath;
    in.gameExePath = m_shared.GameExePath;
    in.gameArgs = m_shared.GameArgs;
    in.previousGameTypeArg = m_shared.GameTypeArg;
    in.mapFolder = f.mapList->path();
    in.mapFile = f.mapList->fileName();
    in.bsp = modeOf(f.bspNone, f.bspNormal, f.bspCustom);
    in.vis = modeOf(f.visNone, f.visNormal, f.visCustom);
    in.light = modeOf(f.lightNone, f.lightNormal, f.lightCustom);
    in.vlight = modeOf(f.vlightNone, f.vlightNormal, f.vlightCustom);
    const auto ticked
        = [](const dialogs::StageDialog& d, const char* box) { return d.box(box)->value() == 1; };
    const auto text = [](const dialogs::StageDialog& d, const char* field) { return d.field(field)->text(); };
    // A stage's dialog is read only while the stage is in mode Custom.
    if (in.bsp == scripttext::StageMode::Custom) {
        const auto& d = m_app.stage(Stage::Bsp);
        auto& o = in.bspOptions;
        o = { ticked(d, "Check5"), ticked(d, "Check6"), ticked(d, "Check7"), ticked(d, "Check8"),
            ticked(d, "Check23"), ticked(d, "Check10"), ticked(d, "Check11"), ticked(d, "Check12"),
            ticked(d, "Check13"), ticked(d, "Check14"), ticked(d, "Check15"), ticked(d, "Check16"),
            ticked(d, "Check17"), ticked(d, "Check18"), ticked(d, "Check19"), ticked(d, "Check20"),
            ticked(d, "Check21"), ticked(d, "Check24"), ticked(d, "Check22"), ticked(d, "Check26"),
            text(d, "Text1") };
    }
    if (in.vis == scripttext::StageMode::Custom) {
        const auto& d = m_app.stage(Stage::Vis);
        in.visOptions = { ticked(d, "Check1"), ticked(d, "Check37"), ticked(d, "Check38"),
            ticked(d, "Check39"), ticked(d, "Check40"), text(d, "Text5") };
    }
    if (in.light == scripttext::StageMode::Custom) {
        const auto& d = m_app.stage(Stage::Light);
        in.lightOptions = { ticked(d, "Check27"), ticked(d, "Check28"), ticked(d, "Check29"),
            ticked(d, "Check35"), ticked(d, "Check30"), ticked(d, "Check31"), ticked(d, "Check32"),
            ticked(d, "Check2"), ticked(d, "Check3"), ticked(d, "Check33"), ticked(d, "Check1"),
            ticked(d, "Check34"), text(d, "Text3"), text(d, "Text2"), text(d, "Text1"), text(d, "Text4") };
    }
    if (in.vlight == scripttext::StageMode::Custom) {
        const auto& d = m_app.stage(Stage::Vlight);
        in.vlightOptions = { ticked(d, "Check27"), ticked(d, "Check28"), ticked(d, "Check29"),
            ticked(d, "Check35"), ticked(d, "Check30"), ticked(d, "Check31"), ticked(d, "Check32"),
            ticked(d, "Check33"), ticked(d, "Check34"), ticked(d, "Check1"), text(d, "Text3"),
            text(d, "Text2"), text(d, "Text4"), text(d, "Text1") };
    }
    in.pauseBsp = f.pauseAfterBsp->value() == 1;
    in.pauseVis = f.pauseAfterVis->value() == 1;
    in.pauseLight = f.pauseAfterLight->value() == 1;
    in.pauseVlight = f.pauseAfterVlight->value() == 1;
    in.basicAas = f.basicAas->value() == 1;
    in.runQ3 = f.runGameAfterBuild->value() == 1;
    in.connect = f.connectCompiler->isChecked();
    in.log = f.logOutput->isChecked();
    const auto& q = m_app.gameDialog();
    in.gameType = q.ffa->isChecked() ? scripttext::GameType::Ffa
        : q.oneOnOne->isChecked()         ? scripttext::GameType::OneOnOne
        : q.teamDm->isChecked()         ? scripttext::GameType::TeamDm
        : q.ctf->isChecked()         ? scripttext::GameType::Ctf
                                          : scripttext::GameType::Unset;
    return in;
}

bool BuildCommands::refuseUnsafe(const QStringList& texts, std::optional<scripttext::UnsafeOption> option)
{
    if (const auto bad = scripttext::unsafeForScript(texts)) {
        m_app.message(
            QStringLiteral("Cannot write the script: the name \"%1\" holds a line break or a double quote, "
                           "which a script line cannot carry. Rename it and try again.")
                .arg(*bad),
            Style::Exclamation);
        return true;
    }
    if (option) {
        m_app.message(
            QStringLiteral("Cannot write the script: the value \"%1\" of the %2 option \"%3\" holds a "
                           "double quote, \"<\", \">\" or a line break, which an option value cannot "
                           "carry. Change it and try again.")
                .arg(option->value, option->stage, option->option),
            Style::Exclamation);
        return true;
    }
    return false;
}

bool BuildCommands::writeOrReport(const QString& file, const QStringList& lines)
{
    if (const auto reason = scripttext::writeScriptFile(file, lines)) {
        m_app.message(QStringLiteral("Cannot write %1: %2").arg(file, *reason), Style::Exclamation);
        return false;
    }
    return true;
}

bool BuildCommands::WriteBuildScript()
{
    scripttext::BuildInputs in = buildInputs();
    if (refuseUnsafe(
            { m_shared.GamePath, in.q3mapPath, in.bspcPath, in.gameExePath, in.mapFolder, in.mapFile },
            scripttext::unsafeOptionValue(in)))
        return false;
    // Ready since the path became known; waits only while the compiler is still answering.
    in.compiler = scripttext::readCompilerHelp(m_probe.answer(in.q3mapPath));
    m_shared.MapBase = scripttext::mapBase(in.mapFile);
    const scripttext::BuildScript script = scripttext::buildScript(in);
    m_shared.GameTypeArg = script.gameTypeArg;
    if (!writeOrReport(m_shared.GamePath + kScript, script.lines))
        return false;
    // Emptied only now: a script that could not be written leaves the last build's log alone.
    const QString log = m_shared.GamePath + kLog;
    if (const auto reason = scripttext::emptyFile(log)) {
        m_app.message(QStringLiteral("Cannot write %1: %2").arg(log, *reason), Style::Exclamation);
        return false;
    }
    m_talkBack.set(QStringLiteral("TriggerListen"));
    return true;
}

bool BuildCommands::writePlayScript()
{
    const scripttext::BuildInputs in = buildInputs();
    if (refuseUnsafe({ m_shared.GamePath, in.gameExePath, in.mapFile }))
        return false;
    m_shared.MapBase = scripttext::mapBase(in.mapFile);
    m_shared.GameTypeArg = scripttext::gameTypeArg(in.gameType, m_shared.GameTypeArg);
    return writeOrReport(m_shared.GamePath + kScript,
        { scripttext::gameLine(m_shared.GameExePath, m_shared.GameTypeArg, m_shared.GameArgs, m_shared.MapBase) });
}

bool BuildCommands::WriteBotScript()
{
    dialogs::BotFileDialog& d = *m_app.botFileDialog();
    scripttext::BotInputs in;
    in.bspcPath = m_shared.BspcPath;
    in.folder = d.bspList->path();
    in.file = d.bspList->fileName();
    in.mode = d.bsp2aas->isChecked() ? scripttext::BotMode::Bsp2aas
        : d.bsp2map->isChecked()     ? scripttext::BotMode::Bsp2map
        : d.cluster->isChecked()     ? scripttext::BotMode::Cluster
        : d.reach->isChecked()     ? scripttext::BotMode::Reach
                                     : scripttext::BotMode::Unset;
    const auto t = [](const TickBox* b) { return b->value() == 1; };
    in.breathfirst = t(d.breadthfirst);
    in.freetree = t(d.freetree);
    in.nocsg = t(d.nocsg);
    in.threads = t(d.threads);
    in.noliquids = t(d.noliquids);
    in.optimize = t(d.optimize);
    in.noverbose = t(d.noverbose);
    in.nobrushmerge = t(d.nobrushmerge);
    in.cfg = t(d.cfg);
    in.output = t(d.output);
    in.threadCount = d.threadCount->text();
    in.cfgPath = d.cfgPath->text();
    in.outputPath = d.outputPath->text();
    if (refuseUnsafe({ m_shared.GamePath, in.bspcPath, in.folder, in.file, in.cfgPath, in.outputPath },
            scripttext::unsafeOptionValue(in)))
        return false;
    return writeOrReport(m_shared.GamePath + kBotScript, { scripttext::botLine(in) });
}

void BuildCommands::launchScript(const QString& script, bool edit, QWidget* owner)
{
    const Status outcome = edit ? m_app.launcher().editScript(m_shared.GamePath, script)
                                : m_app.launcher().openScript(m_shared.GamePath, script);
    if (!outcome.ok())
        m_app.message(outcome.message(), Style::Plain, owner);
}

void BuildCommands::build(const BuildRequest& request)
{
    if (request.map) {
        m_app.selectEditorMap(*request.map);
    } else if (!mapSelected()) {
        m_app.message(request.noMapMessage, Style::Exclamation, request.owner);
        return;
    }
    if (request.minimize == Minimize::BeforeWriting && m_app.mainWindow().minimizeOnBuild->isChecked())
        m_app.minimizeFrame();
    // A script that could not be written was reported already; there is nothing to start.
    const bool written = WriteBuildScript();
    if (written)
        launchScript(kScript, request.edit, request.owner);
    if (written && request.minimize == Minimize::AfterLaunch)
        m_app.minimizeFrame();
    if (request.showMainWindow)
        m_app.showMainWindow();
}

void BuildCommands::playMap(QWidget* owner, bool minimizeOnBuild)
{
    if (!mapSelected()) {
        m_app.message(QStringLiteral("Please select a file to run."), Style::Exclamation, owner);
        return;
    }
    if (!writePlayScript())
        return;
    if (minimizeOnBuild && m_app.mainWindow().minimizeOnBuild->isChecked())
        m_app.minimizeFrame();
    launchScript(kScript, false, owner);
}

} // namespace tessark::shell
