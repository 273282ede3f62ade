#pragma once

#include "common/Failure.h"

#include <QString>
#include <QtGlobal>

namespace tessark::settings {

// A stored text that its control cannot take. The loaders add the key, so that the message says
// which value of the file did not convert.
class BadValue : public Failure {
public:
    // `why` completes "… holds "text", which …", e.g. "is not a number".
    BadValue(const QString& text, const QString& why, const QString& section = {}, const QString& key = {});
    BadValue at(const QString& section, const QString& key) const
    {
        return BadValue(m_text, m_why, section, key);
    }

    const QString& text() const { return m_text; }
    const QString& section() const { return m_section; }
    const QString& key() const { return m_key; }

private:
    QString m_text, m_why, m_section, m_key;
};

// Stored text to control value; each throws BadValue when the text does not convert.
qint16 toBox(const QString& text); // a tick box takes 0, 1 and 2
bool toFlag(const QString& text); // "True"/"False" in any case, or a number (0 is false)

QString fromBox(qint16 value);
QString fromFlag(bool value);

} // namespace tessark::settings
