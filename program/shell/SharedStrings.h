#pragma once

#include <QString>

namespace tessark::shell {

// Joins the game folder and the parts below it.
inline QString gameSubfolder(const QString& gamePath, const QString& mod)
{
    return gamePath + mod + QStringLiteral("/maps");
}

} // namespace tessark::shell
