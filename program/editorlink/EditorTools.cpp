/*
 * Picks the path of each compiler by testing candidates in a fixed order with the caller's file
 * test.
 */
#include "editorlink/EditorTools.h"

#include <initializer_list>

namespace tessark::editorlink {

namespace {

QString choose(const QString& tools, const QString& stored, std::initializer_list<const char*> names,
    const FileTest& isFile)
{
    if (!stored.isEmpty() && isFile(stored))
        return stored;
    for (const char* name : names) {
        const QString path = tools + QLatin1String(name);
        if (isFile(path))
            return path;
    }
    // Nothing was found: with nothing stored and tools "/ed/", q3map gives "/ed/q3map.exe"; a
    // stored path comes back unchanged. `names` must not be empty.
    return stored.isEmpty() ? tools + QLatin1String(*names.begin()) : stored;
}

} // namespace

Compilers editorCompilers(const QString& tools, const Compilers& stored, const FileTest& isFile)
{
    return { choose(tools, stored.q3map, { "q3map.exe", "q3map2", "q3map2.x86_64" }, isFile),
        choose(tools, stored.bspc, { "bspc.exe", "mbspc", "mbspc.x86_64", "bspc" }, isFile) };
}

} // namespace tessark::editorlink
