#pragma once

#include <QString>

#include <optional>

namespace tessark::editorlink {

// The most a text that crosses the editor link may hold, in UTF-8 bytes: far above any path
// (4,096 bytes), far below what the bus takes in one message.
inline constexpr qsizetype kMaxTextBytes = 64 * 1024;

// Why `text` (named `what`, e.g. "the property gamepath") is refused; nothing when it fits.
inline std::optional<QString> tooLong(const QString& what, const QString& text)
{
    // Three bytes a character at most: short texts need no conversion.
    if (text.size() * 3 <= kMaxTextBytes)
        return std::nullopt;
    const qsizetype bytes = text.toUtf8().size();
    if (bytes <= kMaxTextBytes)
        return std::nullopt;
    return QStringLiteral("%1 takes at most %2 bytes (64 KiB); this text has %3")
        .arg(what)
        .arg(kMaxTextBytes)
        .arg(bytes);
}

// Gives what a refused huge text took back to the system, once the call that carried it has
// returned (its arguments are freed only then): Vantrel stays running for hours beside the editor.
void releaseRefusedMemory();

} // namespace tessark::editorlink
