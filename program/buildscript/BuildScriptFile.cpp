/*
 * Turns settings and a map into a build script and puts it on disk. buildInputs gathers the
 * values, composeBuildScript checks them through unsafeMessage and makes the lines, and
 * writeBuildScript stores those lines and empties the log. Nothing is written until the last step,
 * so a refused build leaves the game folder as it was.
 */
#include "buildscript/BuildScriptFile.h"

#include <QDir>
#include <QFileInfo>

namespace tessark::buildscript {

QString gameHomePath(const settings::Paths& paths)
{
    // With either path unset there is nothing to compare, and the answer is the same as for an
    // engine inside the game folder.
    if (paths.gameProgram.isEmpty() || paths.game.isEmpty())
        return {};
    // cleanPath drops a trailing separator, which absolutePath() never carries. With game
    // "/games/q3/", a program "/games/q3/quake3.exe" gives an empty result, while
    // "/usr/bin/quake3" gives "/games/q3".
    const QString game = QDir::cleanPath(paths.game);
    return QFileInfo(paths.gameProgram).absolutePath() == game ? QString() : game;
}

scripttext::BuildInputs buildInputs(const settings::Model& model, const QString& folder, const QString& file,
    const QString& previousGameTypeArg)
{
    scripttext::BuildInputs in = model.buildInputs();
    in.mapFolder = folder;
    in.mapFile = file;
    in.previousGameTypeArg = previousGameTypeArg;
    in.gameHomePath = gameHomePath(model.paths());
    return in;
}

std::optional<QString> unsafeMessage(const QStringList& texts, std::optional<scripttext::UnsafeOption> option)
{
    // Names are checked before the option, so when both are bad the user hears about the name
    // first.
    if (const auto bad = scripttext::unsafeForScript(texts))
        return QStringLiteral(
            "Cannot write the script: the name \"%1\" holds a line break or a double quote, "
            "which a script line cannot carry. Rename it and try again.")
            .arg(*bad);
    if (option)
        return QStringLiteral("Cannot write the script: the value \"%1\" of the %2 option \"%3\" holds a "
                              "double quote, \"<\", \">\", a line break or a blank between its characters, "
                              "which an option value cannot carry. Change it and try again.")
            .arg(option->value, option->stage, option->option);
    return std::nullopt;
}

Result<scripttext::BuildScript> composeBuildScript(scripttext::BuildInputs in, const QByteArray& compilerHelp)
{
    // The check comes before any line is made, since these texts end up inside script lines. A
    // path added to the inputs needs adding here too.
    if (const auto refused = unsafeMessage({ in.gamePath, in.q3mapPath, in.bspcPath, in.gameExePath,
                                               in.mapFolder, in.mapFile, in.modFolder, in.gameDataPath },
            scripttext::unsafeOptionValue(in)))
        return Failed { *refused };
    in.compiler = scripttext::readCompilerHelp(compilerHelp);
    return scripttext::buildScript(in);
}

Status writeBuildScript(const QString& gameFolder, const QStringList& lines)
{
    const QString script = gameFolder + kScript;
    // The lower-level message is wrapped with the full path, so the user sees which of the two
    // files failed.
    if (const Status written = scripttext::writeScriptFile(script, lines); !written.ok())
        return Failed { QStringLiteral("Cannot write %1: %2").arg(script, written.message()) };
    const QString log = gameFolder + kLog;
    if (const Status emptied = scripttext::emptyFile(log); !emptied.ok())
        return Failed { QStringLiteral("Cannot write %1: %2").arg(log, emptied.message()) };
    return {};
}

} // namespace tessark::buildscript
