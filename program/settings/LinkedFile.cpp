/*
 * Overwrites a file in place while its previous text waits in a side file, and puts that text back
 * after a save that was cut short. A save writes the side file first, then the file itself, and
 * removes the side file once the file holds either text whole. A side file that is still there
 * blocks further saves, so the repair has to run before the next one.
 */
#include "settings/LinkedFile.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <unistd.h>

namespace tessark::settings {

namespace {

QByteArray contentsOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The file's own name counts as one link. A count that fails, as for a missing file, is taken as
// no other names.
bool hasOtherNames(const QString& file)
{
    std::error_code error;
    const auto links = std::filesystem::hard_link_count(QFile::encodeName(file).toStdString(), error);
    return !error && links > 1;
}

QString oldTextFile(const QString& file)
{
    return file + QStringLiteral(".old");
}

bool putBytes(const QString& file, const QByteArray& text)
{
    {
        // Never truncated first: the pages the old text holds are written over, so a full disk
        // can cut only the part that grows.
        QFile f(file);
        // ReadWrite creates a missing file but does not empty an existing one, as WriteOnly alone
        // would.
        if (!f.open(QIODevice::ReadWrite))
            return false;
        // The order matters: flush hands Qt's buffer to the system before the cut and the sync.
        // The cut drops the tail of a longer old text: 60 bytes written over 100 leave 60.
        if (f.write(text) != text.size() || !f.flush() || !f.resize(text.size()) || ::fsync(f.handle()) != 0)
            return false;
    }
    return contentsOf(file) == text;
}

std::optional<QString> writeInPlace(const QString& file, const QByteArray& text)
{
    const QByteArray old = contentsOf(file);
    const QString kept = oldTextFile(file);
    // Writing over the side file now could replace the last whole text with a half-written one.
    if (QFileInfo::exists(kept))
        return QStringLiteral(
            "its last save was cut short: the text before it waits in %1 and is put back at "
            "the next start; the file is left as it is")
            .arg(kept);
    if (!putBytes(kept, old)) {
        // A partial copy left here would block the next save and be taken for the old text by the
        // repair.
        QFile::remove(kept);
        return QStringLiteral(
            "the old text cannot be kept as %1 (is the disk full?); the file is left as it is")
            .arg(kept);
    }
    if (putBytes(file, text)) {
        QFile::remove(kept);
        return std::nullopt;
    }
    if (putBytes(file, old)) {
        QFile::remove(kept);
        return QStringLiteral(
            "the new text could not be written into it (is the disk full?); its old text is "
            "put back");
    }
    return QStringLiteral("the new text could not be written into it (is the disk full?), nor its old text "
                          "put back; that is kept in %1 and put back at the next start")
        .arg(kept);
}

std::optional<QString> repairCutSave(const QString& file, const QString& aside)
{
    const QString kept = oldTextFile(file);
    if (!QFileInfo::exists(kept))
        return std::nullopt;
    const QByteArray old = contentsOf(kept);
    // A missing aside would read as empty and match an emptied file, hence the test that it exists
    // before the two are compared.
    const QByteArray now = contentsOf(file);
    // Ended between the steps: the file holds the old text or the new one whole.
    if (now == old || (QFileInfo::exists(aside) && now == contentsOf(aside))) {
        QFile::remove(kept);
        return std::nullopt;
    }
    if (!putBytes(file, old))
        return QStringLiteral("The last save of the settings to %1 was cut short, and the settings before it "
                              "cannot be put back from %2. Vantrel leaves both as they are.")
            .arg(file, kept);
    // Removed only after the old text has read back from the file, so a failed repair can be tried
    // again.
    QFile::remove(kept);
    return QStringLiteral("The last save of the settings to %1 was cut short. The settings before it were "
                          "put back from %2.")
        .arg(file, kept);
}

} // namespace tessark::settings
