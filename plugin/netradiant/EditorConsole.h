#pragma once

#include "CompileListener.h"
#include "ModuleText.h"

#include <string_view>

namespace tessark::netradiant {

// Writes to the editor's output, warning or error stream (its console), as Latin-1 bytes.
void writeConsole(ConsoleLevel level, std::string_view text);

// What the editor does with a leak: the map it has open, and its own command that shows the
// open map's pointfile in the views (true when it did).
class LeakView {
public:
    virtual ~LeakView() = default;
    virtual std::string openMap() = 0;
    virtual bool showPointfile(const std::string& pointfile) = 0;
};

// The listener's lines in the editor's console: the compiler's text as it sent it, on the
// stream of its level, and the listener's own notes as "Tessark: ..." lines. A leak of the open
// map is shown at once, as the editor's own build shows it.
class EditorListenConsole : public host::ListenConsole {
public:
    explicit EditorListenConsole(LeakView& view)
        : m_view(view)
    {
    }
    void compilerLine(int level, const std::string& text) override;
    void leakPath(std::size_t points) override;
    void pointfileWritten(const std::string& pointfile, const std::string& map) override;
    void note(int level, const std::string& text) override;

private:
    LeakView& m_view;
};

} // namespace tessark::netradiant
