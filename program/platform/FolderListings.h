#pragma once

#include "NameOrder.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace tessark::platform {

// The plain files of `folder` that match `pattern` (see FilePattern), in the list's order.
// Hidden files are left out.
std::vector<ListedFile> matchingFiles(const QString& folder, const QString& pattern);
// Their names alone.
QStringList listFiles(const QString& folder, const QString& pattern);
// Starts reading `folder` on a thread of its own, for a list that will show it soon.
void readFolderAhead(const QString& folder);

} // namespace tessark::platform
