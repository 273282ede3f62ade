#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tessark::settings {

// The first line of an INI file's bytes that QSettings cannot read (a line that is neither a
// section, a key=value pair nor a ";" comment, or a "[" without its "]"), described for a message
// with its line number; nothing when every line reads. QSettings drops such lines silently.
std::optional<QString> iniFormatProblem(const QByteArray& bytes);

// A stored text as a message shows it: control characters made visible ("\0", "\x1b"), cut
// after `limit` characters.
QString visibleText(const QString& text, qsizetype limit = 80);

} // namespace tessark::settings
