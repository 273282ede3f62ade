#!/bin/sh
# mmdebstrap's customize hook for the package test: ROOT is a fresh Debian 12 (variant apt), DEB the
# package, LINE the README's install command. Runs LINE as root would in a shell in a checkout
# whose dist/ holds DEB (recommends on, the question answered with "y"), names the
# x-terminal-emulator that came with it, runs a script in it the way Vantrel does under a virtual X
# server, then removes the package as the README says and tells the state it left.
set -eu
root=$1
deb=$2
line=$3
# mmdebstrap's own apt configuration (no recommends) stays outside.
in_root() { chroot "$root" env -u APT_CONFIG DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 "$@"; }

mkdir -p "$root/root/checkout/dist"
cp "$deb" "$root/root/checkout/dist/"
echo y | in_root sh -c 'cd /root/checkout && eval "$1"' sh "$line" >/dev/null
in_root update-alternatives --query x-terminal-emulator | sed -n 's/^Value: /terminal: /p'

in_root apt-get install -y -q --no-install-recommends xvfb xauth >/dev/null
mkdir -p "$root/tmp/game"
printf 'vantrel-console --version>ran.txt\r\n' >"$root/tmp/game/tessark.bat"
status=0
in_root sh -c 'cd /tmp/game && timeout 60 xvfb-run -a x-terminal-emulator -e vantrel-console tessark.bat' || status=$?
echo "terminal status: $status"
echo "script output: $(cat "$root/tmp/game/ran.txt" 2>/dev/null)"

in_root apt-get remove -y -q tessark >/dev/null
echo "after remove: $(in_root dpkg-query -W -f '${db:Status-Abbrev}' tessark 2>/dev/null || echo unknown)"
