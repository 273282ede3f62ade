#pragma once

#include "common/Result.h"

#include <QString>
#include <QtGlobal>

namespace tessark::settings {

// Stored text to control value. A text that its control cannot take fails with a message that
// says which value did not convert: with the key when the loader names it ("the key … in section
// […] holds "text", which …"), else "the value "text", which …".
Result<qint16> toBox(const QString& text, const QString& section = {}, const QString& key = {}); // 0, 1 and 2
// "True"/"False" in any case, or a number (0 is false)
Result<bool> toFlag(const QString& text, const QString& section = {}, const QString& key = {});

QString fromBox(qint16 value);
QString fromFlag(bool value);

} // namespace tessark::settings
