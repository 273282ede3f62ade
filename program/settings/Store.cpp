#include "Store.h"

#include "Failure.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace tessark::settings {

namespace {

QString keyPath(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

QString describe(QSettings::Status status)
{
    switch (status) {
    case QSettings::AccessError:
        return QStringLiteral("the file cannot be written");
    case QSettings::FormatError:
        return QStringLiteral("the file is not a valid settings file");
    case QSettings::NoError:
        break;
    }
    return {};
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
    QSettings& s = settings();
    s.sync();
    const QVariant v = s.value(keyPath(section, key));
    if (!v.isValid())
        return defaultText;
    // An unquoted comma in a hand-edited file makes QSettings read a list; keep it one text.
    if (v.userType() == QMetaType::QStringList)
        return v.toStringList().join(QLatin1Char(','));
    return v.toString();
}

void Store::saveSetting(const QString& section, const QString& key, const QString& value)
{
    QSettings& s = settings();
    s.setValue(keyPath(section, key), value);
    s.sync();
    if (s.status() != QSettings::NoError) {
        const QSettings::Status status = s.status();
        m_settings.reset(); // drop the value that did not reach the file
        throw Failure(QStringLiteral("Cannot save the setting %1/%2 to %3: %4.")
                          .arg(section, key, m_file, describe(status)));
    }
}

void Store::deleteSetting()
{
    m_settings.reset(); // nothing may hold the file while it moves
    if (!QFileInfo::exists(m_file))
        return;
    const QString backup = m_file + QStringLiteral(".bak");
    QFile::remove(backup);
    if (!QFile::rename(m_file, backup))
        throw Failure(QStringLiteral("Cannot discard the settings in %1: the file cannot be moved to %2.")
                          .arg(m_file, backup));
}

} // namespace tessark::settings
