#include "settings/Store.h"

#include "common/Failure.h"
#include "settings/IniCheck.h"
#include "settings/LinkedFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>

#include <algorithm>
#include <atomic>
#include <filesystem>

namespace tessark::settings {

namespace {

QString keyPath(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

std::filesystem::path pathOf(const QString& file)
{
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

// The store's lock: the one QSettings itself takes for the file, so that two programs never
// replace it at the same moment and leftovers can be told from a save in progress.
class StoreLock {
public:
    StoreLock(const QString& file, int waitMs)
        : m_lock(file + QStringLiteral(".lock"))
    {
        m_locked = m_lock.tryLock(waitMs);
    }
    bool locked() const { return m_locked; }
    QString why() const
    {
        switch (m_lock.error()) {
        case QLockFile::LockFailedError:
            return QStringLiteral("another program is saving it");
        case QLockFile::PermissionError:
            return QStringLiteral("its folder cannot be written");
        default:
            return QStringLiteral("its lock file cannot be made");
        }
    }

private:
    QLockFile m_lock;
    bool m_locked = false;
};

// Where a save writes the new state before it is renamed over the file. Only a holder of the
// store's lock writes it.
QString tempFile(const QString& file)
{
    return file + QStringLiteral(".new");
}

QByteArray contentsOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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

QString Store::defaultFile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Orvane")).fileName();
}

Store::Store(QString file)
    : m_file(std::move(file))
{
}

Store::~Store() = default;

QSettings& Store::settings() const
{
    if (!m_settings)
        m_settings = std::make_unique<QSettings>(m_file, QSettings::IniFormat);
    return *m_settings;
}

QString Store::getSetting(const QString& section, const QString& key, const QString& defaultText) const
{
    const QString path = keyPath(section, key);
    if (const auto pending = m_pending.find(path); pending != m_pending.end())
        return pending->second;
    QSettings& s = settings();
    s.sync();
    const QVariant v = s.value(path);
    if (!v.isValid())
        return defaultText;
    // An unquoted comma in a hand-edited file makes QSettings read a list; keep it one text.
    if (v.userType() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

void Store::saveSetting(const QString& section, const QString& key, const QString& value)
{
    if (m_batchDepth > 0) {
        m_pending[keyPath(section, key)] = value;
        return;
    }
    write({ { keyPath(section, key), value } });
}

QString Store::target() const
{
    // A store linked into a dotfiles folder is saved where the link points; the link stays.
    std::error_code error;
    std::filesystem::path path = pathOf(m_file);
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(path, error); ++hops) {
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error)
            break;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return QFile::decodeName(QByteArray::fromStdString(path.lexically_normal().string()));
}

bool Store::holds(const QString& section, const QString& key) const
{
    if (m_pending.contains(keyPath(section, key)))
        return true;
    QSettings& s = settings();
    s.sync();
    return s.contains(keyPath(section, key));
}

QStringList Store::sections() const
{
    QSettings& s = settings();
    s.sync();
    return s.childGroups();
}

QStringList Store::keys(const QString& section) const
{
    QSettings& s = settings();
    s.sync();
    s.beginGroup(section);
    const QStringList keys = s.childKeys();
    s.endGroup();
    return keys;
}

void Store::replaceSections(const QStringList& dropped, const std::map<QString, QString>& values)
{
    write(values, dropped);
}

void Store::write(const std::map<QString, QString>& changes, const QStringList& droppedSections)
{
    const auto fail = [this](const QString& why) {
        return Failure(QStringLiteral("Cannot save the settings to %1: %2.").arg(m_file, why));
    };
    if (!m_refusal.isEmpty())
        throw fail(m_refusal);
    const QString file = target();
    const QFileInfo info(file);
    // The owner's own mark, which a rename over the file would not respect.
    if (info.exists() && !(info.permissions() & QFileDevice::WriteOwner))
        throw fail(QStringLiteral("the file is read-only, so Vantrel leaves it as it is"));
    if (const auto unreadable = readProblem())
        throw fail(*unreadable);
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder))
        throw fail(QStringLiteral("the folder %1 cannot be made").arg(folder));
    const StoreLock lock(m_file, 10000);
    if (!lock.locked())
        throw fail(lock.why());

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
            throw fail(
                QStringLiteral("%1 cannot be written (is the disk full?); the old file is kept").arg(temp));
        }
    }
    // Only a file read back whole replaces the old one.
    if (!readsBack(temp, state)) {
        QFile::remove(temp);
        throw fail(QStringLiteral("%1 could not be written whole (is the disk full?); the old file is kept")
                       .arg(temp));
    }
    m_settings.reset();
    // Asked before a backup, which may be one more name for it.
    const bool inPlace = hasOtherNames(file);
    if (m_keepBeforeWrite || formatProblem()) {
        try {
            keepBackup();
        } catch (const Failure& f) {
            QFile::remove(temp);
            throw fail(f.message());
        }
    }
    if (inPlace) {
        const auto cut = writeInPlace(file, contentsOf(temp));
        QFile::remove(temp);
        if (cut)
            throw fail(
                QStringLiteral("it is a hard link (a file with other names), so it is written in place, "
                               "and %1")
                    .arg(*cut));
        m_keepBeforeWrite = false;
        return;
    }
    std::error_code error;
    std::filesystem::rename(pathOf(temp), pathOf(file), error);
    if (error) {
        QFile::remove(temp);
        throw fail(QString::fromLocal8Bit(error.message()));
    }
    m_keepBeforeWrite = false;
}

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
QString Store::keepBackup()
{
    const QString file = target();
    if (!QFileInfo::exists(file))
        return {};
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
        return Failure(QStringLiteral("the old file cannot be kept as %1 (%2)").arg(backup, why));
    };
    if (backup.isEmpty())
        throw Failure(tooManyBackups());
    std::error_code error;
    // The old file is replaced by a rename, so a second name for it keeps it whole; a file with
    // other names is written in place, so it is copied.
    if (!hasOtherNames(file))
        std::filesystem::create_hard_link(pathOf(file), pathOf(backup), error);
    if (error || !QFileInfo::exists(backup))
        std::filesystem::copy_file(pathOf(file), pathOf(backup), std::filesystem::copy_options::none, error);
    if (error)
        throw refuse(QString::fromLocal8Bit(error.message()));
    if (contentsOf(backup) != now)
        throw refuse(QStringLiteral("it could not be written whole; is the disk full?"));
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

void Store::deleteSetting()
{
    m_settings.reset(); // nothing may hold the file while it moves
    m_pending.clear();
    if (!QFileInfo::exists(m_file) && !QFileInfo(m_file).isSymLink())
        return;
    const StoreLock lock(m_file, 10000);
    const bool inPlace = hasOtherNames(target()); // before its backup, which may be one more name
    QString kept;
    QString why;
    try {
        if (lock.locked())
            kept = keepBackup();
    } catch (const Failure& f) {
        why = f.message();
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
        throw Failure(
            QStringLiteral("Cannot discard the settings in %1: %2. It is left as it is, and Vantrel will not "
                           "write over it.")
                .arg(m_file, cannot));
    }
    m_keepBeforeWrite = false;
}

std::optional<QString> Store::readProblem() const
{
    const QString file = target();
    if (!QFileInfo::exists(file))
        return std::nullopt;
    QFile f(file);
    if (!(QFileInfo(file).permissions() & QFileDevice::ReadOwner))
        return QStringLiteral("its owner may not read it, so Vantrel does not write over it");
    if (f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QStringLiteral("it cannot be read (%1), so Vantrel does not write over it").arg(f.errorString());
}

std::optional<QString> Store::formatProblem() const
{
    QFile f(m_file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return iniFormatProblem(f.readAll());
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

Store::Batch::Batch(Store& store)
    : m_store(store)
{
    ++m_store.m_batchDepth;
}

Store::Batch::~Batch()
{
    if (!m_open)
        return;
    if (--m_store.m_batchDepth == 0)
        m_store.m_pending.clear();
}

void Store::Batch::commit()
{
    if (!m_open)
        return;
    m_open = false;
    if (--m_store.m_batchDepth > 0)
        return;
    const std::map<QString, QString> changes = std::move(m_store.m_pending);
    m_store.m_pending.clear();
    if (!changes.empty())
        m_store.write(changes);
}

} // namespace tessark::settings
