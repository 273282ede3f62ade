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

QString Store::getSetting(const QString& section, const QString& key, const QString& defaultText) const
{
    const QSettings s(m_file, QSettings::IniFormat);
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
    QSettings s(m_file, QSettings::IniFormat);
    s.setValue(keyPath(section, key), value);
    s.sync();
    if (s.status() != QSettings::NoError)
        throw Failure(QStringLiteral("Cannot save the setting %1/%2 to %3: %4.")
                          .arg(section, key, m_file, describe(s.status())));
}

void Store::deleteSetting()
{
    if (!QFileInfo::exists(m_file))
        return;
    const QString backup = m_file + QStringLiteral(".bak");
    QFile::remove(backup);
    if (!QFile::rename(m_file, backup))
        throw Failure(QStringLiteral("Cannot discard the settings in %1: the file cannot be moved to %2.")
                          .arg(m_file, backup));
}

} // namespace tessark::settings
