#!/usr/bin/env bash
# Runs a test program on a private X server with a system tray (Xvfb and trayer).
set -u
command -v Xvfb >/dev/null && command -v trayer >/dev/null || { echo "Xvfb or trayer missing"; exit 77; }
for d in $(seq 140 199); do [ -e "/tmp/.X11-unix/X$d" ] || [ -e "/tmp/.X$d-lock" ] || break; done
Xvfb ":$d" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 & xvfb=$!
export DISPLAY=":$d" QT_QPA_PLATFORM=xcb
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
trayer --edge bottom --align right --widthtype pixel --width 120 >/dev/null 2>&1 & tray=$!
sleep 0.5
"$@"; rc=$?
kill "$tray" "$xvfb" 2>/dev/null; wait 2>/dev/null
exit $rc
