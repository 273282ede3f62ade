#pragma once

#include <QString>

#include <functional>

namespace tessark::editorlink {

// Whether a path names a file (a folder of that name does not count).
using FileTest = std::function<bool(const QString& path)>;

struct Compilers {
    QString q3map, bspc;
};

// The compilers a build takes from the editor: a stored path that is there wins; otherwise the
// editor's tools folder (`tools`, ending with its separator) under the Windows name or, on this
// system, the names the editor's own builds give them. With none there, the stored path or the
// Windows name, so that the path check fails and the user is asked.
Compilers editorCompilers(const QString& tools, const Compilers& stored, const FileTest& isFile);

} // namespace tessark::editorlink
