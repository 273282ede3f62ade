#pragma once

namespace tessark::shell {

enum class FrameState { Normal, Minimized, Maximized };

// What the frame does when its size or state changes.
struct ResizeActions {
    bool setNormal = false;
    bool snapSize = false; // height 6300, then width 5180 twips
    bool hideTrayItems = false; // "&Restore", the separator and "Exit" of the build menu
    bool noMapMessage = false; // "Please select a map file first."
    bool toTray = false; // hide the frame, show those items, add the tray icon
};

// `trayAvailable`: hiding the frame where the desktop has no tray would leave no way back, so
// the frame then stays minimized on the task bar.
inline ResizeActions frameResized(bool minimizeToTray, FrameState state, bool mapSelected, bool trayAvailable)
{
    ResizeActions a;
    if (state == FrameState::Maximized) {
        a.setNormal = true;
        return a;
    }
    if (state == FrameState::Normal) {
        a.snapSize = true;
        a.hideTrayItems = minimizeToTray;
        return a;
    }
    if (!minimizeToTray)
        return a;
    if (!mapSelected) {
        a.setNormal = true;
        a.noMapMessage = true;
    } else {
        a.toTray = trayAvailable;
    }
    return a;
}

} // namespace tessark::shell
