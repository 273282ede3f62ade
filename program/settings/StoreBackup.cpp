// The store's care of the old file: its backups, the discard, the repair of a cut save and the
// removal of what an interrupted save left beside it.
#include "settings/Store.h"

#include "settings/LinkedFile.h"
#include "settings/StoreFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

namespace tessark::settings {

using namespace storefiles;

std::optional<QString> Store::repairCutSave()
{
    const QString file = target();
    if (!QFileInfo::exists(oldTextFile(file)))
        return std::nullopt;
    const StoreLock lock(m_file, 0);
    if (!lock.locked())
        return std::nullopt; // another program is saving right now
    m_settings.reset();
    const auto said = settings::repairCutSave(file, tempFile(file));
    if (QFileInfo::exists(oldTextFile(file)))
        m_refusal = QStringLiteral("the last save was cut short and its old text waits in %1")
                        .arg(oldTextFile(file));
    return said;
}

// Keeps the file as it is now as a backup, never over an older backup of another file: the
// user's own file survives any number of later discards. The save goes on only once it stands.
Result<QString> Store::keepBackup()
{
    const QString file = target();
    if (!QFileInfo::exists(file))
        return QString();
    const QByteArray now = contentsOf(file);
    QString backup;
    for (int n = 1; n < 1000; ++n) {
        const QString name
            = m_file + QStringLiteral(".bak") + (n == 1 ? QString() : QStringLiteral(".%1").arg(n));
        if (!QFileInfo::exists(name)) {
            backup = name;
            break;
        }
        if (contentsOf(name) == now)
            return m_lastBackup = name; // kept already
    }
    const auto refuse = [&](const QString& why) {
        QFile::remove(backup); // a part of it, when the disk filled
        return Failed { QStringLiteral("the old file cannot be kept as %1 (%2)").arg(backup, why) };
    };
    if (backup.isEmpty())
        return Failed { tooManyBackups() };
    std::error_code error;
    // The old file is replaced by a rename, so a second name for it keeps it whole; a file with
    // other names is written in place, so it is copied.
    if (!hasOtherNames(file))
        std::filesystem::create_hard_link(pathOf(file), pathOf(backup), error);
    if (error || !QFileInfo::exists(backup))
        std::filesystem::copy_file(pathOf(file), pathOf(backup), std::filesystem::copy_options::none, error);
    if (error)
        return refuse(QString::fromLocal8Bit(error.message()));
    if (contentsOf(backup) != now)
        return refuse(QStringLiteral("it could not be written whole; is the disk full?"));
    return m_lastBackup = backup;
}

QString Store::tooManyBackups() const
{
    const QFileInfo info(m_file);
    return QStringLiteral(
        "there are too many backups of it already (%1.bak to %1.bak.999 in %2); move the ones "
        "you do not need away")
        .arg(info.fileName(), info.absolutePath());
}

Status Store::deleteSetting()
{
    m_settings.reset(); // nothing may hold the file while it moves
    m_pending.clear();
    if (!QFileInfo::exists(m_file) && !QFileInfo(m_file).isSymLink())
        return {};
    const StoreLock lock(m_file, 10000);
    const bool inPlace = hasOtherNames(target()); // before its backup, which may be one more name
    QString kept;
    QString why;
    if (lock.locked()) {
        Result<QString> backup = keepBackup();
        if (backup.ok())
            kept = std::move(backup).value();
        else
            why = backup.message();
    }
    // Kept under a second name, the file itself can go; a link goes, its target stays; a file with
    // other names is emptied, so that they all start afresh.
    const auto discard = [&] { return inPlace ? putBytes(target(), {}) : QFile::remove(m_file); };
    if (!lock.locked() || kept.isEmpty() || !discard()) {
        const QString backup = kept.isEmpty() ? backupFile() : kept;
        const bool tooMany = why == tooManyBackups();
        m_refusal = tooMany
            ? why
            : QStringLiteral("the old file could not be kept as %1, so Vantrel does not write over it")
                  .arg(backup);
        const QString cannot = tooMany ? why : QStringLiteral("the file cannot be moved to %1").arg(backup);
        return Failed { QStringLiteral(
            "Cannot discard the settings in %1: %2. It is left as it is, and Vantrel will not "
            "write over it.")
                            .arg(m_file, cannot) };
    }
    m_keepBeforeWrite = false;
    return {};
}

void Store::removeLeftovers()
{
    const QFileInfo info(m_file);
    QDir folder = info.absoluteDir();
    if (!folder.exists())
        return;
    // The file written aside, QSettings' own temporary name for it and the name it is read back
    // under (six letters each) and its lock, which only a holder of the store's lock takes.
    const QString aside = QFileInfo(tempFile(m_file)).fileName();
    const auto ours = [&aside](const QString& entry) {
        if (!entry.startsWith(aside))
            return false;
        const QStringView rest = QStringView(entry).mid(aside.size());
        const auto letter = [](QChar c) { return c.isLetter() && c.unicode() < 0x80; };
        return rest.isEmpty() || rest == QLatin1String(".lock")
            || (rest.size() == 7 && rest[0] == QLatin1Char('.')
                && std::all_of(rest.begin() + 1, rest.end(), letter));
    };
    const auto leftovers = [&] {
        QStringList found;
        for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (ours(entry))
                found << entry;
        return found;
    };
    // Mostly there are none, and then the lock (a file written to the disk) is not taken.
    if (leftovers().isEmpty())
        return;
    const StoreLock lock(m_file, 0);
    if (!lock.locked())
        return;
    for (const QString& entry : leftovers())
        folder.remove(entry);
}

} // namespace tessark::settings
