#!/usr/bin/env bash
# Formats the project's C++ sources with its .clang-format; --check only lists the files that differ.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v '^tests/listen/streams/')
if [ "${1:-}" = "--check" ]; then
  status=0
  for f in "${files[@]}"; do
    clang-format --style=file "$f" | cmp -s - "$f" || { echo "$f"; status=1; }
  done
  exit $status
fi
clang-format --style=file -i "${files[@]}"
