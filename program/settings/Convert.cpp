/*
 * Turns stored text into the value of a tick box or a flag, and back again. Both readers ignore
 * blanks around the text and report a failure through one helper, which quotes the text as it was
 * stored. What the writers produce reads back as the same value, for a box as long as it is 0, 1
 * or 2.
 */
#include "settings/Convert.h"

#include "settings/IniCheck.h"

namespace tessark::settings {

namespace {

Failed badValue(const QString& text, const QString& why, const QString& section, const QString& key)
{
    const QString shown = QLatin1Char('"') + visibleText(text) + QLatin1Char('"');
    if (key.isEmpty())
        return Failed { QStringLiteral("the value %1, which %2").arg(shown, why) };
    return Failed {
        QStringLiteral("the key %1 in section [%2] holds %3, which %4").arg(key, section, shown, why)
    };
}

} // namespace

Result<qint16> toBox(const QString& text, const QString& section, const QString& key)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok)
        return badValue(text, QStringLiteral("is not a number"), section, key);
    // The text was read as a double, so "1.0" passes as 1 while "1.5" and "-1" stop here; the cast
    // below never has to round.
    if (number != 0 && number != 1 && number != 2)
        return badValue(text, QStringLiteral("a tick box does not take (it takes 0, 1 or 2)"), section, key);
    return qint16(number);
}

Result<bool> toFlag(const QString& text, const QString& section, const QString& key)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = t.toDouble(&ok);
    if (!ok)
        return badValue(text, QStringLiteral("is neither True, False nor a number"), section, key);
    // Unlike a box, a flag has no range: "2" and "-1" are both true.
    return number != 0;
}

QString fromBox(qint16 value)
{
    return QString::number(value);
}

QString fromFlag(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace tessark::settings
