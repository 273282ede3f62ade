#pragma once

#include <QString>

#include <memory>

class QSettings;

namespace tessark::settings {

// The per-user store: application "Orvane", sections and keys of text values, kept in one INI
// file. Nothing is cached: every read syncs from the file, every write syncs to it, and a write
// that does not reach the file throws Failure naming it.
class Store {
public:
    // The file QSettings uses for (IniFormat, UserScope, "Orvane"): $XDG_CONFIG_HOME/Orvane.ini.
    static QString defaultFile();

    explicit Store(QString file);
    ~Store();

    const QString& file() const { return m_file; }

    QString getSetting(const QString& section, const QString& key, const QString& defaultText) const;
    void saveSetting(const QString& section, const QString& key, const QString& value);
    // Discards the whole application, keeping the old file as Orvane.ini.bak.
    void deleteSetting();

private:
    // Kept open and synced before every read and after every write: sync re-reads the file
    // whenever it changed, so nothing stale is ever returned.
    QSettings& settings() const;

    QString m_file;
    mutable std::unique_ptr<QSettings> m_settings;
};

} // namespace tessark::settings
