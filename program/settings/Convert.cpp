#include "Convert.h"

#include "Failure.h"

namespace tessark::settings {

qint16 toBox(const QString& text)
{
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok)
        throw Failure(QStringLiteral("Type mismatch: \"%1\" is not a number").arg(text));
    if (number != 0 && number != 1 && number != 2)
        throw Failure(QStringLiteral("Invalid property value: a tick box takes 0, 1 or 2, not \"%1\"").arg(text));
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
        throw Failure(QStringLiteral("Type mismatch: \"%1\" is neither True, False nor a number").arg(text));
    return number != 0;
}

QString fromBox(qint16 value) { return QString::number(value); }

QString fromFlag(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace tessark::settings
