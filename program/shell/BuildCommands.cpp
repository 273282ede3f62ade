/*
 * Writes a script into the game folder for a build, a play or a bot build and hands it to the
 * launcher. A build goes through build(), which can hold the request until the compiler's probe
 * has answered, and then run(), which selects the map, writes the lines and starts the script;
 * play and bot builds skip the probe. A request can also wait for the settings, in a slot of its
 * own, until runHeld() or dropHeld() empties it. Failures of a build are told to the user here,
 * except a map that cannot be selected, which comes back as a failed Status.
 */
#include "shell/BuildCommands.h"

#include "buildscript/BuildScriptFile.h"
#include "platform/Launcher.h"
#include "shell/TalkBack.h"

#include <utility>

namespace tessark::shell {

using dialogs::Style;

namespace {

QString undecodedMapMessage(const QString& shown)
{
    return QStringLiteral("The name of the map \"%1\" is not valid UTF-8, so a script cannot name the "
                          "file. Rename it and try again.")
        .arg(shown);
}

} // namespace

const QString BuildCommands::kScript = buildscript::kScript;
const QString BuildCommands::kBotScript = QStringLiteral("bspc.bat");
const QString BuildCommands::kLog = buildscript::kLog;

BuildCommands::BuildCommands(
    const settings::Model& model, platform::Launcher& launcher, TalkBack& talkBack, MapSelection& selection)
    : m_model(model)
    , m_launcher(launcher)
    , m_talkBack(talkBack)
    , m_selection(selection)
{
    QObject::connect(&m_probe, &platform::CompilerProbe::answered, &m_probe, [this](const QString& program) {
        // The compiler's path is read again at each answer, since it may have changed while the
        // build waited. An answer that comes while the present compiler is still being asked
        // leaves the build held.
        if (!m_waitingForCompiler || m_probe.asking(m_model.paths().mapCompiler))
            return;
        // The answer just come is taken as it is, even when the file changed as it answered.
        if (program != m_model.paths().mapCompiler && !m_probe.upToDate(m_model.paths().mapCompiler)) {
            // If A was asked and the path now names B, A's answer says nothing of B: B is asked
            // and the build stays held until that answer.
            m_probe.ask(m_model.paths().mapCompiler);
            return;
        }
        // Only the editor's map can fail here, and its call was answered long ago: the box says
        // why nothing was built.
        if (const Status ran = run(*std::exchange(m_waitingForCompiler, std::nullopt)); !ran.ok())
            tell(ran.message(), Style::Exclamation);
    });
}

void BuildCommands::compilerPathKnown()
{
    if (!m_model.paths().mapCompiler.isEmpty())
        m_probe.ask(m_model.paths().mapCompiler);
}

void BuildCommands::botFileBuild()
{
    const auto selected = m_selection.botFile();
    if (!selected || selected->file.isEmpty()) {
        tell(QStringLiteral("Please select a BSP file to compile."), Style::Exclamation,
            selected ? selected->window : nullptr);
        return;
    }
    if (writeBotScript())
        launchScript(kBotScript, false, nullptr);
}

bool BuildCommands::mapSelected()
{
    return !m_selection.file().isEmpty();
}

scripttext::BuildInputs BuildCommands::buildInputs()
{
    return buildscript::buildInputs(m_model, m_selection.folder(), m_selection.file(), m_gameTypeArg);
}

// True means stop: the user has been told, so the caller only has to give up.
bool BuildCommands::refuseUnsafe(const QStringList& texts, std::optional<scripttext::UnsafeOption> option)
{
    const std::optional<QString> refused = buildscript::unsafeMessage(texts, option);
    if (refused)
        tell(*refused, Style::Exclamation);
    return refused.has_value();
}

bool BuildCommands::writeOrReport(const QString& file, const QStringList& lines)
{
    if (const Status written = scripttext::writeScriptFile(file, lines); !written.ok()) {
        tell(QStringLiteral("Cannot write %1: %2").arg(file, written.message()), Style::Exclamation);
        return false;
    }
    return true;
}

bool BuildCommands::writeBuildScript(bool editorListens)
{
    scripttext::BuildInputs in = buildInputs();
    in.editorListens = editorListens;
    // Known since the path became known, or the build was held until it came.
    const Result<scripttext::BuildScript> script
        = buildscript::composeBuildScript(std::move(in), m_probe.lastAnswer(m_model.paths().mapCompiler));
    if (!script.ok()) {
        tell(script.message(), Style::Exclamation);
        return false;
    }
    // Both are kept before the file is written, so they change even when the write fails. The game
    // type argument goes into the next script's inputs through buildInputs().
    m_mapBase = script.value().mapBase;
    m_gameTypeArg = script.value().gameTypeArg;
    if (const Status written = buildscript::writeBuildScript(m_model.paths().game, script.value().lines);
        !written.ok()) {
        tell(written.message(), Style::Exclamation);
        return false;
    }
    // Set once the script has been written and before run() launches it, whatever editorListens
    // says.
    m_talkBack.set(QStringLiteral("TriggerListen"));
    return true;
}

bool BuildCommands::writePlayScript()
{
    const scripttext::BuildInputs in = buildInputs();
    // Checked before m_mapBase and m_gameTypeArg are touched, so a refused play leaves both as
    // they were.
    if (refuseUnsafe({ m_model.paths().game, in.gameExePath, in.mapFile }))
        return false;
    m_mapBase = scripttext::mapBase(in.mapFile);
    m_gameTypeArg = scripttext::gameTypeArg(in.gameType, m_gameTypeArg);
    // Takes the same file name as a build, so it replaces the last build's script.
    return writeOrReport(m_model.paths().game + kScript,
        { scripttext::gameLine(
            m_model.gameExePath(), m_gameTypeArg, m_model.gameArgs(), m_mapBase, in.gameHomePath) });
}

bool BuildCommands::writeBotScript()
{
    const auto selected = m_selection.botFile();
    // No message here: botFileBuild() has already told the user when nothing is selected.
    if (!selected)
        return false;
    scripttext::BotInputs in { .bspcPath = m_model.paths().botCompiler,
        .folder = selected->folder,
        .file = selected->file,
        .settings = m_model.botSettings() };
    if (refuseUnsafe({ m_model.paths().game, in.bspcPath, in.folder, in.file, in.settings.option("Cfg").value,
                         in.settings.option("Output").value },
            scripttext::unsafeOptionValue(in)))
        return false;
    return writeOrReport(m_model.paths().game + kBotScript, { scripttext::botLine(in) });
}

void BuildCommands::launchScript(const QString& script, bool edit, QWidget* owner)
{
    const Status outcome = edit
        ? m_launcher.editScript(m_model.paths().game, script)
        : m_launcher.openScript(m_model.paths().game, script,
            m_model.isOn(settings::Switch::StopOnError) ? platform::Launcher::OnFailure::Stop
                                                        : platform::Launcher::OnFailure::GoOn);
    if (!outcome.ok())
        tell(outcome.message(), Style::Plain, owner);
}

Status BuildCommands::build(const BuildRequest& request)
{
    // The compiler's answer decides the lines. One still under way or to be asked again (a
    // replaced compiler) is waited for in the background, at most its limit, never inside the
    // click or the editor's call; a later request replaces an earlier one that has not run yet.
    if (!m_model.paths().mapCompiler.isEmpty() && !m_probe.upToDate(m_model.paths().mapCompiler)) {
        m_probe.ask(m_model.paths().mapCompiler);
        // When ask() leaves nothing under way there is no answer to wait for, and the build runs
        // at once with what lastAnswer() gives. A held build returns success, so the caller cannot
        // tell from the Status that nothing has been built yet.
        if (m_probe.asking(m_model.paths().mapCompiler)) {
            m_waitingForCompiler = request;
            return {};
        }
    }
    return run(request);
}

Status BuildCommands::run(const BuildRequest& request)
{
    // A failed selection is returned untold, for the caller to report. The failures below are told
    // here and return success, so a caller that reports failures does not show them twice.
    if (request.map) {
        if (const Status selected = m_selection.select(*request.map); !selected.ok())
            return selected;
    } else if (!mapSelected()) {
        tell(request.noMapMessage, Style::Exclamation, request.owner);
        return {};
    }
    if (!m_selection.fileDecodes()) {
        tell(undecodedMapMessage(m_selection.file()), Style::Exclamation, request.owner);
        return {};
    }
    // BeforeWriting heeds the user's switch and minimizes even if the script then cannot be
    // written; AfterLaunch ignores the switch but needs a written script.
    if (request.minimize == Minimize::BeforeWriting && m_model.isOn(settings::Switch::MinimizeOnBuild))
        emit minimizeFrame();
    // A script that could not be written was reported already; there is nothing to start.
    const bool written = writeBuildScript(request.editorListens);
    if (written)
        launchScript(kScript, request.edit, request.owner);
    // Holds even when the launch failed: launchScript() tells that failure itself and returns
    // nothing.
    if (written && request.minimize == Minimize::AfterLaunch)
        emit minimizeFrame();
    if (request.showMainWindow)
        emit showMainWindow();
    return {};
}

void BuildCommands::holdForSettings(const BuildRequest& request)
{
    m_waitingForSettings = request;
}

std::optional<QString> BuildCommands::runHeld()
{
    // Emptied before build() runs, so this request cannot run twice and one held in the meantime
    // is not lost.
    const std::optional<BuildRequest> held = std::exchange(m_waitingForSettings, std::nullopt);
    if (!held)
        return std::nullopt;
    // The map was selected when the dialog opened; a failure now is the box's to tell.
    if (const Status built = build(*held); !built.ok()) {
        tell(built.message(), Style::Exclamation);
        return std::nullopt;
    }
    // A map here says the request was accepted, not that it was built: it may still wait for the
    // compiler. It is empty when the request named no map.
    return held->map;
}

void BuildCommands::dropHeld()
{
    // Only a build that was really held is signalled as dropped; a second call does nothing.
    if (!std::exchange(m_waitingForSettings, std::nullopt))
        return;
    m_talkBack.set(QStringLiteral("BuildDropped"));
}

void BuildCommands::playMap(QWidget* owner, bool minimizeOnBuild)
{
    if (!mapSelected()) {
        tell(QStringLiteral("Please select a file to run."), Style::Exclamation, owner);
        return;
    }
    if (!m_selection.fileDecodes()) {
        tell(undecodedMapMessage(m_selection.file()), Style::Exclamation, owner);
        return;
    }
    if (!writePlayScript())
        return;
    if (minimizeOnBuild && m_model.isOn(settings::Switch::MinimizeOnBuild))
        emit minimizeFrame();
    launchScript(kScript, false, owner);
}

} // namespace tessark::shell
