#!/usr/bin/env bash
# Installs what is missing, builds Vantrel (release) and starts it.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARK_TESTS=OFF >/dev/null
cmake --build "$top/build"
exec "$top/build/bin/vantrel" "$@"
