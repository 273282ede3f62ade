#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>

class QProcess;

namespace tessark::platform {

// Asks a map compiler what it is by running it once with "-help" (no shell, input closed,
// output read), in the background. The answer is kept per file, size and modification time, so
// a replaced compiler is asked again. A compiler that cannot start, fails, or does not end
// within the limit (then it is killed) has answered nothing.
class CompilerProbe : public QObject {
    Q_OBJECT
public:
    static constexpr int kLimitMs = 2000;
    explicit CompilerProbe(int limitMs = kLimitMs, QObject* parent = nullptr);
    ~CompilerProbe() override;

    // Starts the question unless this very file was asked already; returns at once.
    void ask(const QString& program);
    // The compiler's output for "-help", empty when it answered nothing. Waits for a question
    // still under way, at most until its limit; asks first when the file is new or changed.
    QByteArray answer(const QString& program);
    bool asking(const QString& program) const;

signals:
    void answered(const QString& program);

private:
    struct Entry {
        qint64 size = -1;
        QDateTime modified;
        QProcess* running = nullptr;
        QElapsedTimer started;
        QByteArray output;
    };
    void finish(const QString& program, bool answeredWell);
    bool current(const Entry& entry, const QString& program) const;

    int m_limitMs;
    QHash<QString, Entry> m_entries;
};

} // namespace tessark::platform
