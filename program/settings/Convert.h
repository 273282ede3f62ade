#pragma once

#include <QString>
#include <QtGlobal>

namespace tessark::settings {

// Stored text to control value; each throws Failure when the text does not convert.
qint16 toBox(const QString& text); // a tick box takes 0, 1 and 2
bool toFlag(const QString& text);  // "True"/"False" in any case, or a number (0 is false)

QString fromBox(qint16 value);
QString fromFlag(bool value);

} // namespace tessark::settings
