#pragma once

#include <stdint.h>

namespace tessark::plugin {

// Entries of _QERPlugBSPFrontendTable.
void RunBspCommand(const char* command);
void OnEndListen(int32_t status);
// The same, with the setting of one of Vantrel's build profiles (DispatchBSPCommandWithProfile).
void RunBspCommandWithProfile(const char* command, const char* profile);

void SendEditorSettings();
// The plug-in's test command: DoDDE on the object, when there is one.
void testTalkBack();
// Releases the object reference, if one is held.
void releaseObject();
// Drops the answers still to come of the calls sent without waiting; at unload, since their
// handler lives in this library.
void dropPostedCalls();

} // namespace tessark::plugin
