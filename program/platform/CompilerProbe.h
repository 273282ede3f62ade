#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include "platform/PrivateFolder.h"

#include <optional>
#include <sys/types.h>

class QProcess;

namespace tessark::platform {

// Asks a map compiler what it is by running it once with "-help", or with other arguments
// (no shell, input closed, output read), in the background. The answer is kept per question
// and per file, size and modification time, so a replaced compiler is asked again. A compiler
// that cannot start, fails, or does not end within the limit (then it is killed) has answered
// nothing. Compilers run in a private folder of the probe's own: some write a log where they run.
// Each runs in a process group of its own, ended with the question, so that nothing the compiler
// started outlives it.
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

    // Starts the question unless it is under way or was asked of this very file already;
    // returns at once.
    void ask(const Question& question);
    // Whether the answer kept is that of the file as it is now (a question under way is not).
    bool upToDate(const Question& question) const;
    // The answer kept, whatever the file is now; empty when there is none. Never asks nor waits.
    QByteArray lastAnswer(const Question& question) const;
    // The compiler's output, empty when it answered nothing. Waits for a question still under
    // way, at most until its limit; asks first when the file is new or changed.
    QByteArray answer(const Question& question);
    bool asking(const Question& question) const;
    // The same for "-help".
    void ask(const QString& program) { ask(helpQuestion(program)); }
    QByteArray answer(const QString& program) { return answer(helpQuestion(program)); }
    bool asking(const QString& program) const { return asking(helpQuestion(program)); }
    bool upToDate(const QString& program) const { return upToDate(helpQuestion(program)); }
    QByteArray lastAnswer(const QString& program) const { return lastAnswer(helpQuestion(program)); }

    // The program ends at once: every question under way is ended with its group and the private
    // folder removed. Later questions make a new one.
    void end();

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
        pid_t group = 0; // kept: QProcess forgets the id once the compiler has ended
        QElapsedTimer started;
        QByteArray output;
    };
    void finish(const Question& question, bool answeredWell);
    void stop(Entry& entry);
    void tellAnswered(const Question& question);
    bool current(const Entry& entry, const QString& program) const;

    int m_limitMs;
    // Where the compiler runs (it may leave files behind); made at the first question.
    std::optional<PrivateFolder> m_scratch;
    QHash<Question, Entry> m_entries;
};

inline size_t qHash(const CompilerProbe::Question& question, size_t seed = 0)
{
    return qHashMulti(seed, question.program, question.arguments);
}

} // namespace tessark::platform
