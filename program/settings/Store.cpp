/*
 * Settings are read through one QSettings, made on first use, and saves end in write(), at once or
 * gathered in m_pending until the outermost batch commits. getSetting and holds look in m_pending
 * before the file, while sections and keys see only the file. A save that replaces the file resets
 * the QSettings, so the next read makes a new one. The depth counters have no lock, so one Store
 * must not be used from two threads at once.
 */
#include "settings/Store.h"

#include "settings/IniCheck.h"
#include "settings/StoreFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <filesystem>

namespace tessark::settings {

using storefiles::pathOf;

namespace {

QString keyPath(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

} // namespace

QString Store::defaultFile()
{
    // Made as QSettings makes it, without a QSettings: one for the program's scope reads the
    // file and the system's before it answers, a fifth of a millisecond of every start.
    return QFileInfo(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Orvane.ini"))
        .absoluteFilePath();
}

Store::Store(QString file)
    : m_file(std::move(file))
{
}

Store::~Store() = default;

QSettings& Store::settings() const
{
    if (!m_settings) {
        m_settings = std::make_unique<QSettings>(m_file, QSettings::IniFormat);
        // A new object has not been synced by looked() yet, even if the Reading had its look
        // through the old one.
        m_looked = false;
    }
    return *m_settings;
}

QSettings& Store::looked() const
{
    // The file as it is now; within a reading, as it was at the reading's first look.
    QSettings& s = settings();
    // Outside a Reading m_readings is 0, so each call syncs and m_looked stays false. Within one,
    // the first call syncs and sets it, and later calls skip the sync.
    if (m_readings == 0 || !m_looked) {
        s.sync();
        m_looked = m_readings > 0;
    }
    return s;
}

Store::Reading::Reading(const Store& store)
    : m_store(store)
{
    ++m_store.m_readings;
}

Store::Reading::~Reading()
{
    if (--m_store.m_readings == 0)
        m_store.m_looked = false;
}

QString Store::getSetting(const QString& section, const QString& key, const QString& defaultText) const
{
    const QString path = keyPath(section, key);
    if (const auto pending = m_pending.find(path); pending != m_pending.end())
        return pending->second;
    QSettings& s = looked();
    const QVariant v = s.value(path);
    if (!v.isValid())
        return defaultText;
    // An unquoted comma in a hand-edited file makes QSettings read a list; keep it one text.
    if (v.userType() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

Status Store::saveSetting(const QString& section, const QString& key, const QString& value)
{
    if (m_batchDepth > 0) {
        // Success here means only that the value is held; a write that fails is reported by
        // commit().
        m_pending[keyPath(section, key)] = value;
        return {};
    }
    return write({ { keyPath(section, key), value } });
}

QString Store::target() const
{
    // A store linked into a dotfiles folder is saved where the link points; the link stays.
    std::error_code error;
    std::filesystem::path path = pathOf(m_file);
    // The limit of 40 hops ends a ring of links, which would otherwise be followed forever. A
    // relative link counts from its own folder: /a/b/x.ini pointing to ../c/y.ini gives /a/c/y.ini
    // once normalized.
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
    QSettings& s = looked();
    return s.contains(keyPath(section, key));
}

QStringList Store::sections() const
{
    QSettings& s = looked();
    return s.childGroups();
}

QStringList Store::keys(const QString& section) const
{
    QSettings& s = looked();
    s.beginGroup(section);
    const QStringList keys = s.childKeys();
    s.endGroup();
    return keys;
}

Status Store::replaceSections(const QStringList& dropped, const std::map<QString, QString>& values)
{
    // Values pending in an open batch are left alone, so its commit may later set keys again that
    // were dropped here.
    return write(values, dropped);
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

Store::Batch::Batch(Store& store)
    : m_store(store)
{
    ++m_store.m_batchDepth;
}

Store::Batch::~Batch()
{
    if (!m_open)
        return;
    // An inner batch that ends uncommitted takes nothing back: its values stay pending and go out
    // if the outer one commits.
    if (--m_store.m_batchDepth == 0)
        m_store.m_pending.clear();
}

Status Store::Batch::commit()
{
    if (!m_open)
        return {};
    m_open = false;
    if (--m_store.m_batchDepth > 0)
        return {};
    // Taken out before the write, so a failed save leaves nothing pending and reads answer from
    // the file again.
    const std::map<QString, QString> changes = std::move(m_store.m_pending);
    m_store.m_pending.clear();
    if (changes.empty())
        return {};
    return m_store.write(changes);
}

} // namespace tessark::settings
