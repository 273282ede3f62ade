#pragma once

#include "CompileListener.h"
#include "ModuleText.h"

#include <string_view>

namespace tessark::netradiant {

// Writes to the editor's output, warning or error stream (its console), as Latin-1 bytes.
void writeConsole(ConsoleLevel level, std::string_view text);

// The listener's lines in the editor's console: the compiler's text as it sent it, on the
// stream of its level, and the listener's own notes as "Tessark: ..." lines.
class EditorListenConsole : public host::ListenConsole {
public:
    void compilerLine(int level, const std::string& text) override;
    void leakPath(std::size_t points) override;
    void pointfileWritten(const std::string& path) override;
    void note(int level, const std::string& text) override;
};

} // namespace tessark::netradiant
