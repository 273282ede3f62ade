#pragma once

namespace tessark::host {

class CompileListener;

// The editor's listening for the map compiler's connection, switched by the talk-back texts
// "TriggerListen" and "TriggerSleep" through the plug-in.
void startListening();
void stopListening();

// The listener the two entries drive; without one they only print their lines.
void setCompileListener(CompileListener* listener);

} // namespace tessark::host
