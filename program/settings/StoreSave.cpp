// The store's save road: the whole new state written aside, read back, then renamed over the
// file (or written in place into a hard-linked one).
#include "settings/Store.h"

#include "settings/LinkedFile.h"
#include "settings/StoreFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <atomic>

namespace tessark::settings {

using namespace storefiles;

namespace {

// A name of the file written aside that QSettings has never seen in this process: six letters,
// so that a leftover of it is removed as QSettings' own temporary names are.
QString readBackName(const QString& temp)
{
    static std::atomic<quint64> count = 0;
    QString letters;
    for (quint64 n = count++, i = 0; i < 6; ++i, n /= 26)
        letters += QChar(u'a' + int(n % 26));
    return temp + QLatin1Char('.') + letters;
}

// Whether `file` holds exactly `expected`, read back through the rules the loader uses: a short
// write or a full disk leaves it shorter or unreadable. QSettings reports no error when the last
// write of a file is cut, and answers a file it wrote from what it meant to write while the
// file's size and time stay as they were; read under a new name, the file is read from the disk.
bool readsBack(const QString& file, const std::map<QString, QVariant>& expected)
{
    const QString name = readBackName(file);
    QFile::remove(name);
    std::error_code error;
    std::filesystem::create_hard_link(pathOf(file), pathOf(name), error);
    if (error && !QFile::copy(file, name))
        return false;
    bool whole = true;
    {
        QSettings written(name, QSettings::IniFormat);
        if (written.status() != QSettings::NoError || written.allKeys().size() != qsizetype(expected.size()))
            whole = false;
        for (auto entry = expected.begin(); whole && entry != expected.end(); ++entry)
            whole = written.value(entry->first) == entry->second;
    }
    QFile::remove(name);
    return whole;
}

} // namespace

Status Store::write(const std::map<QString, QString>& changes, const QStringList& droppedSections)
{
    const auto fail = [this](const QString& why) {
        return Failed { QStringLiteral("Cannot save the settings to %1: %2.").arg(m_file, why) };
    };
    if (!m_refusal.isEmpty())
        return fail(m_refusal);
    const QString file = target();
    const QFileInfo info(file);
    // The owner's own mark, which a rename over the file would not respect.
    if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner))
        return fail(QStringLiteral("the file is read-only, so Vantrel leaves it as it is"));
    if (const auto unreadable = readProblem())
        return fail(*unreadable);
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("the folder %1 cannot be made").arg(folder));
    const StoreLock lock(m_file, 10000);
    if (!lock.locked())
        return fail(lock.why());

    // The whole new state goes into a file of its own; the old file's state is taken as QSettings
    // reads it, so the way the old file read never stops a save.
    QSettings& current = settings();
    current.sync();
    std::map<QString, QVariant> state;
    for (const QString& key : current.allKeys())
        if (!droppedSections.contains(key.section(QLatin1Char('/'), 0, 0)))
            state[key] = current.value(key);
    for (const auto& [key, value] : changes)
        state[key] = value;
    const QString temp = tempFile(file);
    {
        QSettings next(temp, QSettings::IniFormat);
        next.clear();
        for (const auto& [key, value] : state)
            next.setValue(key, value);
        next.sync();
        // Nothing left to keep (the last profile went): QSettings writes no file at all.
        if (state.empty() && next.status() == QSettings::NoError && !QFileInfo::exists(temp))
            QFile(temp).open(QIODevice::WriteOnly);
        if (next.status() != QSettings::NoError) {
            QFile::remove(temp);
            return fail(
                QStringLiteral("%1 cannot be written (is the disk full?); the old file is kept").arg(temp));
        }
    }
    // Only a file read back whole replaces the old one.
    if (!readsBack(temp, state)) {
        QFile::remove(temp);
        return fail(QStringLiteral("%1 could not be written whole (is the disk full?); the old file is kept")
                        .arg(temp));
    }
    m_settings.reset();
    // Asked before a backup, which may be one more name for it.
    const bool inPlace = hasOtherNames(file);
    if (m_keepBeforeWrite || formatProblem()) {
        if (const Result<QString> kept = keepBackup(); !kept.ok()) {
            QFile::remove(temp);
            return fail(kept.message());
        }
    }
    if (inPlace) {
        const auto cut = writeInPlace(file, contentsOf(temp));
        QFile::remove(temp);
        if (cut)
            return fail(
                QStringLiteral("it is a hard link (a file with other names), so it is written in place, "
                               "and %1")
                    .arg(*cut));
        m_keepBeforeWrite = false;
        return {};
    }
    std::error_code error;
    std::filesystem::rename(pathOf(temp), pathOf(file), error);
    if (error) {
        QFile::remove(temp);
        return fail(QString::fromLocal8Bit(error.message()));
    }
    m_keepBeforeWrite = false;
    return {};
}

} // namespace tessark::settings
