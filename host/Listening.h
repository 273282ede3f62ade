#pragma once

#include "CompileListener.h"

namespace tessark::host {

// The editor's listening for the map compiler's connection, switched by the talk-back texts
// "TriggerListen" and "TriggerSleep" through the plug-in.
void startListening();
void stopListening();

// The listener the two entries drive; without one they only print their lines.
void setCompileListener(CompileListener* listener);

// radiant-host's console for the listener: standard output, each line tagged with its source.
class HostListenConsole : public ListenConsole {
public:
    void compilerLine(int level, const std::string& text) override;
    void leakPath(std::size_t points) override;
    void pointfileWritten(const std::string& pointfile, const std::string& map) override;
    void note(int level, const std::string& text) override;
};

} // namespace tessark::host
