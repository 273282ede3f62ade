#pragma once

#include <QString>

namespace tessark::settings {

// The per-user store: application "Orvane", sections and keys of text values, kept in one INI
// file. Nothing is cached: every read syncs from the file, every write syncs to it, and a write
// that does not reach the file throws Failure naming it.
class Store {
public:
    // The file QSettings uses for (IniFormat, UserScope, "Orvane"): $XDG_CONFIG_HOME/Orvane.ini.
    static QString defaultFile();

    explicit Store(QString file);

    const QString& file() const { return m_file; }

    QString getSetting(const QString& section, const QString& key, const QString& defaultText) const;
    void saveSetting(const QString& section, const QString& key, const QString& value);
    // Discards the whole application, keeping the old file as Orvane.ini.bak.
    void deleteSetting();

private:
    QString m_file;
};

} // namespace tessark::settings
