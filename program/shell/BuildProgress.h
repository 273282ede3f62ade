#pragma once

// What Vantrel knows of the build it started, from its console's lines (docs/console.md
// "Telling Vantrel"): the running stage, its phase, percent and time, and how the build ended.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <optional>

namespace tessark::shell {

class BuildProgress : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Done, Failed, Stopped, Lost };

    // A console connected: a new build runs.
    void begin();
    void take(const QByteArray& line);
    // The console went; a build without its result was lost.
    void lost();

    bool running() const { return m_running; }
    const QString& stage() const { return m_stage; } // "LIGHT", a program's name, "" before a line
    const QString& phase() const { return m_phase; }
    std::optional<int> percent() const { return m_percent; }
    qint64 lineElapsedMs() const { return m_lineClock.isValid() ? m_lineClock.elapsed() : 0; }
    // How the build ended, in a few words ("arena.bsp built in 3:12 · 2 warnings"); "" while it runs.
    const QString& result() const { return m_result; }

    // "LIGHT 43% · LightWorld · 1:02": one line for a tooltip.
    QString summaryLine() const;

signals:
    void changed();
    void finished(Outcome outcome, const QString& result);

private:
    void end(Outcome outcome, const QString& result);

    bool m_running = false;
    QString m_stage;
    QString m_phase;
    std::optional<int> m_percent;
    QElapsedTimer m_lineClock;
    QString m_result;
};

// "3:12", "1:02:03".
QString clockText(qint64 ms);

} // namespace tessark::shell
