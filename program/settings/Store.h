#pragma once

#include "common/Result.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>

class QSettings;

namespace tessark::settings {

// The per-user store: application "Orvane", sections and keys of text values, kept in one INI
// file. Nothing is cached: every read syncs from the file. Every write replaces the whole file at
// once (written aside, renamed over), so a kill leaves the old state or the new one, never a part;
// a write that does not reach the file fails with a message naming it.
class Store {
public:
    // The file QSettings uses for (IniFormat, UserScope, "Orvane"): $XDG_CONFIG_HOME/Orvane.ini.
    static QString defaultFile();

    explicit Store(QString file);
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const QString& file() const { return m_file; }
    // Where the old file was last kept (Orvane.ini.bak, or Orvane.ini.bak.2 … when an older
    // backup holds another file), else where it would first go.
    QString backupFile() const
    {
        return m_lastBackup.isEmpty() ? m_file + QStringLiteral(".bak") : m_lastBackup;
    }

    QString getSetting(const QString& section, const QString& key, const QString& defaultText) const;
    // Outside a batch the value reaches the file at once; inside one, with the batch.
    Status saveSetting(const QString& section, const QString& key, const QString& value);
    // Whether the file (or the open batch) has the key.
    bool holds(const QString& section, const QString& key) const;
    // The sections of the file, and the keys of one, as they are now.
    QStringList sections() const;
    QStringList keys(const QString& section) const;
    // Drops every key of `dropped` and sets `values` ("section/key" to text) in one replacement
    // of the file, at once, whatever batch is open.
    Status replaceSections(const QStringList& dropped, const std::map<QString, QString>& values);

    // Discards the whole application, keeping the old file as backupFile(). When it cannot be
    // kept, nothing is ever written over it (every later save is refused, saying why).
    Status deleteSetting();

    // One save sequence (the exit's savers, a dialog's OK): what is saved while a batch is open
    // reaches the file in one replacement when the outermost batch commits, and nothing of it
    // when that batch ends uncommitted. Inner batches commit nothing of their own.
    class Batch {
    public:
        explicit Batch(Store& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
        Status commit();

    private:
        Store& m_store;
        bool m_open = true;
    };

    // Many reads in a row (the start's load): the file is looked at once for all of them, not
    // at each read. A save in between is read back as ever.
    class Reading {
    public:
        explicit Reading(const Store& store);
        ~Reading();
        Reading(const Reading&) = delete;
        Reading& operator=(const Reading&) = delete;

    private:
        const Store& m_store;
    };

    // The first line of the file that QSettings cannot read (it drops such lines), described;
    // nothing when the file reads cleanly or is absent.
    std::optional<QString> formatProblem() const;

    // The store was not loaded (a first run over an existing file): the next write keeps the
    // file as it is now as Orvane.ini.bak before it replaces it.
    void keepBeforeNextWrite() { m_keepBeforeWrite = true; }

    // Puts the old text back into a hard-linked file whose save in place was cut in the middle;
    // what was done, for the user, or nothing when no save was cut. Until it is put back, every
    // save is refused.
    std::optional<QString> repairCutSave();

    // Removes what an interrupted save left beside the file (its temporary files), unless another
    // program is saving right now.
    void removeLeftovers();

    // Why the file, which exists, cannot be read (then it is never written over); nothing when
    // it can be read or is absent.
    std::optional<QString> readProblem() const;
    // Refuses every later save, giving `why`; the file stays as it is.
    void refuseWrites(const QString& why) { m_refusal = why; }

private:
    // Kept open and synced before every read: sync re-reads the file whenever it changed.
    QSettings& settings() const;
    // The save road (StoreSave.cpp); backups and the discard are in StoreBackup.cpp.
    Status write(const std::map<QString, QString>& changes, const QStringList& droppedSections = {});
    Result<QString> keepBackup(); // the backup's name; empty when there was no file to keep
    QString tooManyBackups() const;
    QString target() const; // the file itself, through any links to it

    QString m_lastBackup;
    QString m_refusal;

    QString m_file;
    QSettings& looked() const;
    mutable std::unique_ptr<QSettings> m_settings;
    mutable int m_readings = 0;
    mutable bool m_looked = false; // within a reading, the file was looked at
    int m_batchDepth = 0;
    std::map<QString, QString> m_pending; // "section/key" to value, while a batch is open
    bool m_keepBeforeWrite = false;
};

} // namespace tessark::settings
