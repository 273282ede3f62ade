#!/usr/bin/env bash
# Formats the project's C++ sources with its .clang-format.
# --check changes nothing: it names each file that differs and fails if there is one.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
# Tracked and new files alike (a branch's new file counts before it is added); the stream fixtures
# are data, kept as the compiler wrote them.
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' \
  | grep -v '^tests/listen/streams/' | while IFS= read -r f; do [ -f "$f" ] && echo "$f"; done | sort -u)
if [ "${1:-}" = "--check" ]; then
  # One clang-format for the whole tree: --dry-run reports a file once per difference.
  unformatted=$(clang-format --style=file --dry-run "${files[@]}" 2>&1 \
    | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
  if [ -n "$unformatted" ]; then
    echo "$unformatted"
    echo "format.sh: these files are not formatted; run scripts/format.sh and commit the result" >&2
    exit 1
  fi
  exit 0
fi
clang-format --style=file -i "${files[@]}"
