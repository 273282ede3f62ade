#include "platform/CompilerProbe.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <unistd.h>
#include <utility>

namespace tessark::platform {

namespace {

constexpr qsizetype kMaxOutput = 1 << 20; // a help text is a few KiB; more is not a help text

// Ends the question's whole process group: a child of the compiler that kept the output open
// would outlive it, and Vantrel. The group's id stays taken while any member lives, also after
// the compiler itself has ended and was reaped.
void endGroup(pid_t group, QProcess* process)
{
    if (group > 0)
        ::kill(-group, SIGKILL);
    process->kill();
}

} // namespace

CompilerProbe::CompilerProbe(int limitMs, QObject* parent)
    : QObject(parent)
    , m_limitMs(limitMs)
{
}

CompilerProbe::~CompilerProbe()
{
    end();
}

void CompilerProbe::stop(Entry& entry)
{
    QProcess* p = std::exchange(entry.running, nullptr);
    p->disconnect(this);
    endGroup(entry.group, p);
    p->waitForFinished(1000);
    p->deleteLater();
}

void CompilerProbe::end()
{
    for (Entry& e : m_entries) {
        if (e.running) {
            stop(e);
            e.output.clear();
            e.size = -2; // asked again when next needed
        }
    }
    m_scratch.reset();
}

bool CompilerProbe::upToDate(const Question& question) const
{
    const auto it = m_entries.constFind(question);
    return it != m_entries.cend() && !it->running && current(*it, question.program);
}

QByteArray CompilerProbe::lastAnswer(const Question& question) const
{
    const auto it = m_entries.constFind(question);
    return it != m_entries.cend() && !it->running ? it->output : QByteArray();
}

bool CompilerProbe::current(const Entry& entry, const QString& program) const
{
    const QFileInfo info(program);
    // A missing file counts as size -1 with an invalid time, so it matches its own entry until a
    // file appears there.
    return entry.size == (info.isFile() ? info.size() : -1) && entry.modified == info.lastModified();
}

void CompilerProbe::ask(const Question& question)
{
    const QString& program = question.program;
    auto it = m_entries.find(question);
    // One under way is not started again: a compiler that changes its own file as it answers
    // would be asked for ever.
    if (it != m_entries.end() && (it->running || current(*it, program)))
        return;
    const QFileInfo info(program);
    Entry& e = m_entries[question];
    e = Entry { info.isFile() ? info.size() : -1, info.lastModified(), nullptr, 0, {}, {} };
    if (!info.isFile() || !info.isExecutable()) {
        tellAnswered(question);
        return;
    }

    auto* process = new QProcess(this);
    process->setProgram(info.absoluteFilePath()); // it runs in another folder
    process->setArguments(question.arguments);
    if (!m_scratch || m_scratch->path().isEmpty())
        m_scratch.emplace(QStringLiteral("vantrel-compiler"));
    process->setWorkingDirectory(m_scratch->path().isEmpty() ? QDir::tempPath() : m_scratch->path());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::MergedChannels);
    connect(process, &QProcess::readyReadStandardOutput, this, [this, question, process] {
        Entry& entry = m_entries[question];
        const QByteArray more = process->readAllStandardOutput();
        if (entry.output.size() < kMaxOutput)
            entry.output += more.left(kMaxOutput - entry.output.size());
    });
    connect(
        process, &QProcess::finished, this, [this, question, process](int code, QProcess::ExitStatus status) {
            Entry& entry = m_entries[question];
            entry.output += process->readAllStandardOutput().left(
                std::max<qsizetype>(0, kMaxOutput - entry.output.size()));
            finish(question, status == QProcess::NormalExit && code == 0);
        });
    connect(process, &QProcess::errorOccurred, this, [this, question](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(question, false);
    });
    process->setChildProcessModifier([] { ::setpgid(0, 0); });
    e.running = process;
    e.started.start();
    process->start();
    // The child made the group before it ran the compiler.
    const pid_t group = pid_t(process->processId());
    m_entries[question].group = group;
    // A compiler that waits for something never comes back on its own.
    QTimer::singleShot(m_limitMs, process, [process, group] { endGroup(group, process); });
}

void CompilerProbe::finish(const Question& question, bool answeredWell)
{
    Entry& e = m_entries[question];
    if (!e.running)
        return;
    stop(e); // with what the compiler left behind
    if (!answeredWell)
        e.output.clear();
    tellAnswered(question);
}

void CompilerProbe::tellAnswered(const Question& question)
{
    emit questionAnswered(question);
    // The help question is announced twice, by question and by program; others only by question.
    if (question == helpQuestion(question.program))
        emit answered(question.program);
}

bool CompilerProbe::asking(const Question& question) const
{
    const auto it = m_entries.constFind(question);
    return it != m_entries.cend() && it->running;
}

QByteArray CompilerProbe::answer(const Question& question)
{
    ask(question);
    Entry& e = m_entries[question];
    if (QProcess* p = e.running) {
        const qint64 left = std::max<qint64>(0, m_limitMs - e.started.elapsed());
        if (!p->waitForFinished(int(left))) {
            endGroup(e.group, p);
            p->waitForFinished(1000);
        }
        // The finished signal has answered it; a process that would not die answers nothing.
        finish(question, false);
    }
    return m_entries[question].output;
}

} // namespace tessark::platform
