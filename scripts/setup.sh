#!/usr/bin/env bash
# Installs the Debian packages Tessark builds and tests with, only those missing.
# A no-op (a few dpkg queries) when everything is present.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libqt6dbus6 libqt6network6 qt6-qpa-plugins
  libglib2.0-dev libglib2.0-bin libgtest-dev
  dbus xvfb xdotool trayer libxcb1-dev
  fp-utils-3.2.2   # chmcmd, which compiles the help file TESSARK.chm
  librsvg2-bin     # rsvg-convert: the icon's PNG sizes from its SVG
  scdoc            # the manual pages' source format
  clang-format     # scripts/format.sh --check, which the test run begins with
  # The install and package tests: the validators, man, the Debian packaging tools, and what the
  # package depends on beyond the libraries (for its trial install with dpkg --dry-run).
  desktop-file-utils appstream man-db dpkg-dev lintian xdg-utils dbus-user-session
  mmdebstrap       # a fresh Debian 12 root for the package's install with apt
  # what the real q3map2 beside the checkout needs to run in the tests (mbspc needs only libc)
  libassimp5 libxml2 libglib2.0-0 libpng16-16 libjpeg62-turbo zlib1g
  # NetRadiant-custom (Qt 5, OpenGL under Xvfb) for the editor module's tests; xdpyinfo for GLX
  libqt5widgets5 libqt5gui5 libqt5core5a libqt5svg5 libgl1 libgl1-mesa-dri x11-utils
  # the out-of-the-box editor test: a game as a new user installs it (its data in pk3 files under
  # /usr/lib/openarena), and the tests with the compiler's fixed port run in a network namespace of
  # their own with its loopback brought up (unshare, ip) and as an unprivileged user (setpriv)
  openarena iproute2 util-linux
)
# Builds run in a terminal; make sure there is one.
if ! command -v x-terminal-emulator >/dev/null 2>&1; then packages+=(xterm); fi
if [ "${1:-}" = "--fuzz" ]; then packages+=(clang libclang-rt-14-dev); fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "setup: installing ${missing[*]}"
$sudo apt-get -o DPkg::Lock::Timeout=120 update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=120 install -y -q --no-install-recommends "${missing[@]}"
