#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds everything with ASan + UBSan and runs
# every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bash "$top/scripts/setup.sh"
# Unformatted files fail the run, after the tests so that their results are seen as well.
formatted=0
bash "$top/scripts/format.sh" --check || formatted=$?
build="$top/build-test"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSARK_SANITIZE=ON -DTESSARK_TESTS=ON >/dev/null
cmake --build "$build"
cd "$build"
status=0
ctest --output-on-failure -j"$(nproc)" --timeout 300 || status=$?
# A skipped test says why (a real tool not found, no X server ...).
grep -h -A1 ': Skipped$' Testing/Temporary/LastTest.log 2>/dev/null | grep -v -e ': Skipped$' -e '^--$' | sort -u \
  | sed 's/^/skipped because: /' || true
if [ "$formatted" != 0 ]; then
  echo "test.sh: the tests ran, but the files named at the start are not formatted (scripts/format.sh)" >&2
  [ "$status" != 0 ] || status=$formatted
fi
exit $status
