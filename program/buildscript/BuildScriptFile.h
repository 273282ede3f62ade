#pragma once

// The build script as every build makes it: the inputs read from the model and the map, the
// refusal of what a script line cannot carry, the lines for the compiler's own answer, and the
// files written into the game folder. Widget-free: the window and the command line share it.

#include "common/Result.h"
#include "scripttext/ScriptText.h"
#include "settings/Model.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessark::buildscript {

inline const QString kScript = QStringLiteral("tessark.bat");
inline const QString kLog = QStringLiteral("junk.txt");

// Where the engine finds the maps when it lives outside the game folder; empty when it needs no
// word (the classic quake3.exe in the game folder).
QString gameHomePath(const settings::Paths& paths);

// The model's settings with the map (`folder` without a trailing separator, `file` without a
// folder) and the game type the last script named.
scripttext::BuildInputs buildInputs(const settings::Model& model, const QString& folder, const QString& file,
    const QString& previousGameTypeArg);

// Why a script cannot be written: the first path or name that holds a line break or a double
// quote, else the option value given; nothing when neither.
std::optional<QString> unsafeMessage(
    const QStringList& texts, std::optional<scripttext::UnsafeOption> option = std::nullopt);

// The build script of `in` for the compiler that gave `compilerHelp` to "-help" (empty: the
// classic one); refused, saying why, when a path, a name or an option value cannot go into it.
Result<scripttext::BuildScript> composeBuildScript(
    scripttext::BuildInputs in, const QByteArray& compilerHelp);

// Writes the script into the game folder (ending with its separator), then empties the log. A
// script that cannot be written leaves the last build's log alone.
Status writeBuildScript(const QString& gameFolder, const QStringList& lines);

} // namespace tessark::buildscript
