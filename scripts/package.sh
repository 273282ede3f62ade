#!/usr/bin/env bash
# Makes the Debian package of Tessark and checks it with lintian:
#   bash scripts/package.sh [--build-dir DIR] [--out DIR]
# A build with Debian's compiler flags for the prefix /usr (in build-package/ unless told), packed
# by CPack, its library dependencies found by dpkg-shlibdeps; the package lands in dist/.
# Ends with a status other than 0 when the build fails or lintian finds an error.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-package"
out="$top/dist"
while [ $# -gt 0 ]; do
  case "$1" in
    --build-dir) build=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    -h|--help) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "package.sh: unknown argument '$1' (try --help)" >&2; exit 2 ;;
  esac
done
build=$(realpath -m "$build")
out=$(realpath -m "$out")

bash "$top/scripts/setup.sh"

# The flags a Debian build uses: optimisation and the hardening that lintian looks for.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CFLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CFLAGS CXXFLAGS LDFLAGS

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_INSTALL_LIBDIR=lib -DTESSARK_TESTS=OFF -DTESSARK_SANITIZE=OFF >/dev/null
cmake --build "$build"

# CPack packs what the install rules put into the tree, so every installed plug-in comes along.
rm -rf "$build/cpack"
(cd "$build" && cpack -G DEB -B "$build/cpack" >/dev/null)
mkdir -p "$out"
deb=$(find "$build/cpack" -maxdepth 1 -name 'tessark_*.deb' -print -quit)
[ -n "$deb" ] || { echo "package.sh: cpack made no package" >&2; exit 1; }
# CPack gives any package with a library under /usr/lib a postinst and a postrm calling ldconfig,
# though ours are plug-ins in a private folder the loader never searches. Lintian warns of them,
# and a postrm keeps a removed package in state "rc" until a purge: the package goes without them.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -R "$deb" "$work/root"
for script in postinst postrm; do
  file="$work/root/DEBIAN/$script"
  [ -e "$file" ] || continue
  if grep -v -x -e '#!/bin/sh' -e 'set -e' -e 'if \[ "$1" = "configure" \]; then' \
    -e 'if \[ "$1" = "remove" \]; then' -e '[[:space:]]*ldconfig' -e 'fi' -e '' "$file" | grep -q .; then
    echo "package.sh: CPack's $script does more than call ldconfig:" >&2
    cat "$file" >&2
    exit 1
  fi
  rm "$file"
done
deb="$out/$(basename "$deb")"
dpkg-deb --root-owner-group -b "$work/root" "$deb" >/dev/null
echo "package: $deb"

if ! lintian --fail-on error --tag-display-limit 0 "$deb"; then
  echo "package.sh: lintian found errors in $deb" >&2
  exit 1
fi
echo "lintian: no errors"
