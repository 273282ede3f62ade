#pragma once

#include <QObject>
#include <QString>

namespace tessark::shell {

// The talk-back text, the program's only copy: what the editor was last told ("TriggerListen"
// once a build script is written). The editor link sends every assignment to its linked clients,
// the same text again included.
class TalkBack : public QObject {
    Q_OBJECT
public:
    const QString& text() const { return m_text; }
    // Counts the assignments, so that the link can tell a text set after a given moment.
    quint64 serial() const { return m_serial; }
    // The assignment that last told the editor to listen; 0: none yet.
    quint64 listenSerial() const { return m_listenSerial; }
    void set(const QString& text)
    {
        m_text = text;
        ++m_serial;
        if (text == QLatin1String("TriggerListen"))
            m_listenSerial = m_serial;
        emit changed(text);
    }
    // The program ends at once: what was set must have left for the editor first.
    void settle() { emit settling(); }

signals:
    void changed(const QString& text);
    void settling();

private:
    QString m_text = QStringLiteral("Text1"); // the talk-back item's text until the first assignment
    quint64 m_serial = 0;
    quint64 m_listenSerial = 0;
};

} // namespace tessark::shell
