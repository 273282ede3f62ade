#include "shell/BuildProgress.h"

#include <QFileInfo>
#include <QList>

namespace tessark::shell {

QString clockText(qint64 ms)
{
    const qint64 seconds = ms / 1000;
    const QString secondsText = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (seconds < 3600)
        return QStringLiteral("%1:%2").arg(seconds / 60).arg(secondsText);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
        .arg(secondsText);
}

void BuildProgress::begin()
{
    m_running = true;
    m_stage.clear();
    m_phase.clear();
    m_percent.reset();
    m_lineClock.invalidate();
    m_result.clear();
    emit changed();
}

void BuildProgress::lost()
{
    if (m_running)
        end(Outcome::Lost, QStringLiteral("The build's console ended before the build did"));
}

void BuildProgress::take(const QByteArray& line)
{
    if (!m_running)
        return;
    const QList<QByteArray> f = line.split('\t');
    const QByteArray& kind = f.value(0);
    // The console's words are in the local 8-bit encoding, as its script is.
    const auto text = [&](int i) { return QString::fromLocal8Bit(f.value(i)); };
    if (kind == "line" && f.size() >= 5) {
        m_stage = text(3);
        m_phase.clear();
        m_percent.reset();
        m_lineClock.start();
    } else if (kind == "phase" && f.size() >= 2) {
        m_phase = text(1);
        m_percent.reset();
    } else if (kind == "percent" && f.size() >= 2) {
        bool ok = false;
        const int percent = f[1].toInt(&ok);
        if (!ok || percent < 0 || percent > 100)
            return;
        m_percent = percent;
    } else if (kind == "result" && f.size() >= 7) {
        const QByteArray how = f[1];
        const QString time = clockText(f[2].toLongLong());
        const long warnings = f[3].toLong();
        const bool leak = f[4] == "leak";
        const QString failed = text(5);
        const QString map = QFileInfo(text(6)).fileName();
        if (how == "ok") {
            QString done = map.isEmpty() ? QStringLiteral("The build was done in %1").arg(time)
                                         : QStringLiteral("%1 built in %2").arg(map, time);
            if (warnings > 0)
                done += warnings == 1 ? QStringLiteral(" \u00b7 1 warning")
                                      : QStringLiteral(" \u00b7 %1 warnings").arg(warnings);
            end(Outcome::Done, done);
        } else if (how == "stopped") {
            end(Outcome::Stopped,
                failed.isEmpty() ? QStringLiteral("The build was stopped after %1").arg(time)
                                 : QStringLiteral("%1 was stopped after %2").arg(failed, time));
        } else {
            const QString what = failed.isEmpty() ? QStringLiteral("The build") : failed;
            end(Outcome::Failed,
                leak ? QStringLiteral("%1 failed: the map leaks").arg(what)
                     : QStringLiteral("%1 failed").arg(what));
        }
        return;
    } else if (kind != "end") {
        return; // a word of a later console: not known here
    }
    emit changed();
}

void BuildProgress::end(Outcome outcome, const QString& result)
{
    m_running = false;
    m_result = result;
    m_lineClock.invalidate();
    emit changed();
    emit finished(outcome, result);
}

QString BuildProgress::summaryLine() const
{
    if (!m_running)
        return m_result;
    QString line = m_stage.isEmpty() ? QStringLiteral("Building") : m_stage;
    if (m_percent)
        line += QStringLiteral(" %1%").arg(*m_percent);
    if (!m_phase.isEmpty())
        line += QStringLiteral(" \u00b7 ") + m_phase;
    if (m_lineClock.isValid())
        line += QStringLiteral(" \u00b7 ") + clockText(lineElapsedMs());
    return line;
}

} // namespace tessark::shell
