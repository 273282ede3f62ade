#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tessark::settings {

// A store file with more than one name (a hard link, as a dotfiles checkout makes) is written in
// place: a rename over one name would leave the other names with the old settings for ever.

bool hasOtherNames(const QString& file);

// Where the old text waits while the file itself is being written.
QString oldTextFile(const QString& file);

// Writes `text` into `file` itself, keeping its old text in oldTextFile(file) until the new text
// reads back whole. Nothing when done; else why not, and what the file holds now.
std::optional<QString> writeInPlace(const QString& file, const QByteArray& text);

// Puts the old text back when a save in place was cut in the middle (`aside` holds the text that
// save was writing). Nothing when no save was cut; else what was done, for the user.
std::optional<QString> repairCutSave(const QString& file, const QString& aside);

// `file` holds exactly `text`, on the disk: written from the start, cut to its size, synced.
bool putBytes(const QString& file, const QByteArray& text);

} // namespace tessark::settings
