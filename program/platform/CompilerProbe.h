#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

class QProcess;

namespace tessark::platform {

// Asks a map compiler what it is by running it once with "-help", or with other arguments
// (no shell, input closed, output read), in the background. The answer is kept per question
// and per file, size and modification time, so a replaced compiler is asked again. A compiler
// that cannot start, fails, or does not end within the limit (then it is killed) has answered
// nothing. Compilers run in a folder of the probe's own: some write a log where they run.
class CompilerProbe : public QObject {
    Q_OBJECT
public:
    struct Question {
        QString program;
        QStringList arguments;
        bool operator==(const Question&) const = default;
    };

    static constexpr int kLimitMs = 2000;
    explicit CompilerProbe(int limitMs = kLimitMs, QObject* parent = nullptr);
    ~CompilerProbe() override;

    // Starts the question unless it was asked of this very file already; returns at once.
    void ask(const Question& question);
    // The compiler's output, empty when it answered nothing. Waits for a question still under
    // way, at most until its limit; asks first when the file is new or changed.
    QByteArray answer(const Question& question);
    bool asking(const Question& question) const;
    // The same for "-help".
    void ask(const QString& program) { ask(helpQuestion(program)); }
    QByteArray answer(const QString& program) { return answer(helpQuestion(program)); }
    bool asking(const QString& program) const { return asking(helpQuestion(program)); }

    static Question helpQuestion(const QString& program) { return { program, { QStringLiteral("-help") } }; }

signals:
    void questionAnswered(const tessark::platform::CompilerProbe::Question& question);
    // For "-help" only.
    void answered(const QString& program);

private:
    struct Entry {
        qint64 size = -1;
        QDateTime modified;
        QProcess* running = nullptr;
        QElapsedTimer started;
        QByteArray output;
    };
    void finish(const Question& question, bool answeredWell);
    void tellAnswered(const Question& question);
    bool current(const Entry& entry, const QString& program) const;

    int m_limitMs;
    // Where the compiler runs (it may leave files behind); made at the first question.
    std::optional<QTemporaryDir> m_scratch;
    QHash<Question, Entry> m_entries;
};

inline size_t qHash(const CompilerProbe::Question& question, size_t seed = 0)
{
    return qHashMulti(seed, question.program, question.arguments);
}

} // namespace tessark::platform
