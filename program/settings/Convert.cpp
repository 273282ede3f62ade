#include "settings/Convert.h"

#include "settings/IniCheck.h"

namespace tessark::settings {

namespace {

QString describe(const QString& text, const QString& why, const QString& section, const QString& key)
{
    const QString shown = QLatin1Char('"') + visibleText(text) + QLatin1Char('"');
    if (key.isEmpty())
        return QStringLiteral("the value %1, which %2").arg(shown, why);
    return QStringLiteral("the key %1 in section [%2] holds %3, which %4").arg(key, section, shown, why);
}

} // namespace

BadValue::BadValue(const QString& text, const QString& why, const QString& section, const QString& key)
    : Failure(describe(text, why, section, key))
    , m_text(text)
    , m_why(why)
    , m_section(section)
    , m_key(key)
{
}

qint16 toBox(const QString& text)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok)
        throw BadValue(text, QStringLiteral("is not a number"));
    if (number != 0 && number != 1 && number != 2)
        throw BadValue(text, QStringLiteral("a tick box does not take (it takes 0, 1 or 2)"));
    return static_cast<qint16>(number);
}

bool toFlag(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = t.toDouble(&ok);
    if (!ok)
        throw BadValue(text, QStringLiteral("is neither True, False nor a number"));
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
