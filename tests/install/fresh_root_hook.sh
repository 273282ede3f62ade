#!/bin/sh
# mmdebstrap's customize hook for the package test: ROOT is a fresh Debian 12 (variant apt), DEB the
# package. Installs DEB as a user would (apt, recommends on), names the x-terminal-emulator that
# came with it, and runs a script in it the way Vantrel does, under a virtual X server.
set -eu
root=$1
deb=$2
# mmdebstrap's own apt configuration (no recommends) stays outside.
in_root() { chroot "$root" env -u APT_CONFIG DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 "$@"; }

cp "$deb" "$root/root/tessark.deb"
in_root apt-get install -y -q -o APT::Install-Recommends=true /root/tessark.deb >/dev/null
in_root update-alternatives --query x-terminal-emulator | sed -n 's/^Value: /terminal: /p'

in_root apt-get install -y -q --no-install-recommends xvfb xauth >/dev/null
mkdir -p "$root/tmp/game"
printf 'vantrel-console --version>ran.txt\r\n' >"$root/tmp/game/tessark.bat"
status=0
in_root sh -c 'cd /tmp/game && timeout 60 xvfb-run -a x-terminal-emulator -e vantrel-console tessark.bat' || status=$?
echo "terminal status: $status"
echo "script output: $(cat "$root/tmp/game/ran.txt" 2>/dev/null)"
