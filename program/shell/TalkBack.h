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
    void set(const QString& text)
    {
        m_text = text;
        emit changed(text);
    }

signals:
    void changed(const QString& text);

private:
    QString m_text = QStringLiteral("Text1"); // the talk-back item's text until the first assignment
};

} // namespace tessark::shell
