#pragma once

namespace tessark::plugin {

// Values of g_DDELinkStatus.
enum DdeLinkStatus : int {
    kLinkNone = 0, // no conversation; a command may start one
    kLinkInitiating = 1, // initiation sent, no server acknowledged it
    kLinkAdvising = 2, // partner taken, advise posted
    LinkOK = 3, // talk-back texts arrive as Data signals
};

// Makes the talk-back link for a new automation object: the plug-in's endpoint on the bus.
bool openTalkBackLink();
// Starts the conversation (only while g_DDELinkStatus is kLinkNone).
void startLink();
// The connection is going away: drops the subscription and the partner; at unload also waits
// for advise answers still under way, since their callbacks live in this library.
void closeTalkBackLink(bool unloading);

} // namespace tessark::plugin
