#include "CompilerProbe.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <unistd.h>

namespace tessark::platform {

namespace {

constexpr qsizetype kMaxOutput = 1 << 20; // a help text is a few KiB; more is not a help text

// Ends the question's whole process group: a child of the compiler that kept the output open
// would outlive it, and Vantrel.
void endGroup(QProcess* process)
{
    if (const qint64 pid = process->processId(); pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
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
    for (Entry& e : m_entries) {
        if (QProcess* p = e.running) {
            p->disconnect(this);
            endGroup(p);
            p->waitForFinished(1000);
            delete p;
        }
    }
}

bool CompilerProbe::current(const Entry& entry, const QString& program) const
{
    const QFileInfo info(program);
    return entry.size == (info.isFile() ? info.size() : -1) && entry.modified == info.lastModified();
}

void CompilerProbe::ask(const Question& question)
{
    const QString& program = question.program;
    auto it = m_entries.find(question);
    if (it != m_entries.end() && current(*it, program))
        return;
    if (it != m_entries.end() && it->running) {
        it->running->disconnect(this);
        endGroup(it->running);
        it->running->waitForFinished(1000);
        it->running->deleteLater();
    }
    const QFileInfo info(program);
    Entry& e = m_entries[question];
    e = Entry { info.isFile() ? info.size() : -1, info.lastModified(), nullptr, {}, {} };
    if (!info.isFile() || !info.isExecutable()) {
        tellAnswered(question);
        return;
    }

    auto* process = new QProcess(this);
    process->setProgram(info.absoluteFilePath()); // it runs in another folder
    process->setArguments(question.arguments);
    if (!m_scratch)
        m_scratch.emplace();
    process->setWorkingDirectory(m_scratch->isValid() ? m_scratch->path() : QDir::tempPath());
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
    // A compiler that waits for something never comes back on its own.
    QTimer::singleShot(m_limitMs, process, [process] { endGroup(process); });
    process->setChildProcessModifier([] { ::setpgid(0, 0); });
    e.running = process;
    e.started.start();
    process->start();
}

void CompilerProbe::finish(const Question& question, bool answeredWell)
{
    Entry& e = m_entries[question];
    if (!e.running)
        return;
    e.running->disconnect(this);
    endGroup(e.running); // what the compiler left behind
    e.running->deleteLater();
    e.running = nullptr;
    if (!answeredWell)
        e.output.clear();
    tellAnswered(question);
}

void CompilerProbe::tellAnswered(const Question& question)
{
    emit questionAnswered(question);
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
            endGroup(p);
            p->waitForFinished(1000);
        }
        // The finished signal has answered it; a process that would not die answers nothing.
        finish(question, false);
    }
    return m_entries[question].output;
}

} // namespace tessark::platform
