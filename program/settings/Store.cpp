#include "Store.h"

#include "Failure.h"
#include "IniCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSettings>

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

void Store::write(const std::map<QString, QString>& changes)
{
    const auto fail = [this](const QString& why) {
        return Failure(QStringLiteral("Cannot save the settings to %1: %2.").arg(m_file, why));
    };
    const QString folder = QFileInfo(m_file).absolutePath();
    if (!QDir().mkpath(folder))
        throw fail(QStringLiteral("the folder %1 cannot be made").arg(folder));
    const StoreLock lock(m_file, 10000);
    if (!lock.locked())
        throw fail(lock.why());

    // The whole new state goes into a file of its own; the old file's state is taken as QSettings
    // reads it, so the way the old file read never stops a save.
    QSettings& current = settings();
    current.sync();
    const QString temp = tempFile(m_file);
    {
        QSettings next(temp, QSettings::IniFormat);
        next.clear();
        for (const QString& key : current.allKeys())
            next.setValue(key, current.value(key));
        for (const auto& [key, value] : changes)
            next.setValue(key, value);
        next.sync();
        if (next.status() != QSettings::NoError) {
            QFile::remove(temp);
            throw fail(QStringLiteral("%1 cannot be written").arg(temp));
        }
    }
    m_settings.reset();
    if (m_keepBeforeWrite || formatProblem())
        keepBackup();
    std::error_code error;
    std::filesystem::rename(pathOf(temp), pathOf(m_file), error);
    if (error) {
        QFile::remove(temp);
        throw fail(QString::fromLocal8Bit(error.message()));
    }
    m_keepBeforeWrite = false;
}

// Keeps the file as it is now as the backup; the save goes on only once the backup stands.
void Store::keepBackup()
{
    if (!QFileInfo::exists(m_file))
        return;
    const QString backup = backupFile();
    std::error_code error;
    std::filesystem::remove(pathOf(backup), error);
    // The old file is replaced by a rename, so a second name for it keeps it whole.
    std::filesystem::create_hard_link(pathOf(m_file), pathOf(backup), error);
    if (error)
        std::filesystem::copy_file(
            pathOf(m_file), pathOf(backup), std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        throw Failure(
            QStringLiteral("Cannot save the settings to %1: the old file cannot be kept as %2 (%3).")
                .arg(m_file, backup, QString::fromLocal8Bit(error.message())));
}

void Store::deleteSetting()
{
    m_settings.reset(); // nothing may hold the file while it moves
    m_pending.clear();
    if (!QFileInfo::exists(m_file))
        return;
    const StoreLock lock(m_file, 10000);
    const QString backup = backupFile();
    QFile::remove(backup);
    if (!lock.locked() || !QFile::rename(m_file, backup))
        throw Failure(QStringLiteral("Cannot discard the settings in %1: the file cannot be moved to %2.")
                          .arg(m_file, backup));
    m_keepBeforeWrite = false;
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
    const StoreLock lock(m_file, 0);
    if (!lock.locked())
        return;
    // The file written aside, QSettings' own temporary name for it (six letters) and its lock,
    // which only a holder of the store's lock takes.
    const QString aside = QFileInfo(tempFile(m_file)).fileName();
    const QRegularExpression ours(
        QStringLiteral("^%1(\\.lock|\\.[A-Za-z]{6})?$").arg(QRegularExpression::escape(aside)));
    for (const QString& entry :
        folder.entryList({ aside + QLatin1Char('*') }, QDir::Files | QDir::Hidden | QDir::System))
        if (ours.match(entry).hasMatch())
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
