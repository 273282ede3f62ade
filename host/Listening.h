#pragma once

namespace tessark::host {

// The editor's listening for the map compiler's connection, switched by the talk-back texts
// "TriggerListen" and "TriggerSleep" through the plug-in.
void startListening();
void stopListening();

} // namespace tessark::host
