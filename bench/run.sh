#!/usr/bin/env bash
# Runs the benchmarks on a release build: bash bench/run.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSARK_TESTS=ON >/dev/null
cmake --build "$build" --target start_bench build_bench console_bench filelist_bench options_bench vantrel vantrel-console editorlink_bench >/dev/null
bin="$build/bin"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"

# Start-up: median wall time of 31 starts to a shown window, Vantrel against a bare window.
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/game/baseq3/maps" "$tmp/cfg"; touch "$tmp/game/baseq3/maps/dm1.map"
# A map compiler that answers "-help" as today's q3map2 does: Vantrel asks it after the first paint.
printf '#!/bin/sh\nprintf "Stages:\\n  -bsp  BSP\\n"\n' > "$tmp/game/q3map.exe"; chmod +x "$tmp/game/q3map.exe"
printf '[MAIN]\nQuake3path=%s/game/\nVersion=1.4\nQ3map.exe=%s/game/q3map.exe\n' "$tmp" "$tmp" > "$tmp/cfg/Orvane.ini"
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
startup() {
  for _ in $(seq 31); do
    s=$(date +%s%N); XDG_CONFIG_HOME="$tmp/cfg" "$bin/start_bench" "$1"; e=$(date +%s%N)
    echo $(( (e - s) / 1000 ))
  done | median
}
v=$(startup vantrel); b=$(startup bare)
awk -v v="$v" -v b="$b" 'BEGIN {printf "start to shown window: vantrel %.1f ms, bare Qt window %.1f ms, ratio %.2f\n", v/1000, b/1000, v/b}'

# Start-up breakdown: the marks Vantrel prints with VANTREL_STARTUP_TRACE=1, the median over 21
# starts of each step's cost (since the step before) and of its time since main() began.
for i in $(seq 21); do
  VANTREL_STARTUP_TRACE=1 XDG_CONFIG_HOME="$tmp/cfg" "$bin/vantrel" 2>"$tmp/trace" &
  pid=$!
  for _ in $(seq 1000); do grep -q ' first paint$' "$tmp/trace" && break; sleep 0.01; done
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  awk -v run="$i" '$1 == "vantrel-startup:" {step = $3; for (f = 4; f <= NF; f++) step = step " " $f
    printf "%d\t%s\t%.3f\t%.3f\n", run, step, $2 - last, $2; last = $2}' "$tmp/trace"
done >"$tmp/breakdown"
echo "start-up breakdown, median of 21 starts (ms: the step, since main() began):"
awk -F'\t' '!seen[$2]++ {print $2}' "$tmp/breakdown" | while IFS= read -r step; do
  c=$(awk -F'\t' -v s="$step" '$2 == s {print $3}' "$tmp/breakdown" | median)
  t=$(awk -F'\t' -v s="$step" '$2 == s {print $4}' "$tmp/breakdown" | median)
  printf '  %-32s %8.2f %8.2f\n' "$step" "$c" "$t"
done

# Large maps folders against the one-map folder above, the starts taken in turn so that a busy
# machine weighs on both alike: 10,000 files (5,000 maps and their .bsp files), and 10,000 maps.
large() {
  mkdir -p "$tmp/$1/baseq3/maps" "$tmp/cfg-$1"
  (cd "$tmp/$1/baseq3/maps" && for i in $(seq -w 1 "$2"); do : >"map$i.map"; [ "$3" = bsp ] && : >"map$i.bsp"; done; true)
  printf '[MAIN]\nQuake3path=%s/%s/\nVersion=1.4\n' "$tmp" "$1" > "$tmp/cfg-$1/Orvane.ini"
  # A folder changed in the last two seconds is read again at every look; a user's is older.
  sleep 3
  for _ in $(seq 31); do
    for cfg in "cfg-$1" cfg; do
      s=$(date +%s%N); XDG_CONFIG_HOME="$tmp/$cfg" "$bin/start_bench" vantrel; e=$(date +%s%N)
      echo "$cfg $(( (e - s) / 1000 ))"
    done
  done >"$tmp/$1.times"
  l=$(awk -v c="cfg-$1" '$1 == c {print $2}' "$tmp/$1.times" | median)
  o=$(awk '$1 == "cfg" {print $2}' "$tmp/$1.times" | median)
  awk -v l="$l" -v o="$o" -v what="$4" 'BEGIN {printf "start on %s: %.1f ms, on one map %.1f ms, ratio %.2f (goal: at most 1.20)\n", what, l/1000, o/1000, l/o}'
}
large files 5000 bsp "10,000 files (5,000 maps and their .bsp)"
large maps 10000 none "10,000 maps"
"$bin/filelist_bench" 5000 51
"$bin/filelist_bench" 10000 51

"$bin/build_bench" 1000
"$bin/console_bench" "$bin/vantrel-console" /bin/true 1000
# The options window on the real q3map2's LIGHT list.
q3map2=${TESSARK_Q3MAP2:-$top/../shared/realtools/q3map2}
[ -x "$q3map2" ] || q3map2=$(command -v q3map2 || true)
if [ -n "$q3map2" ]; then "$bin/options_bench" "$q3map2" 51 2>/dev/null; else echo "options window: skipped, no q3map2 (set TESSARK_Q3MAP2)"; fi
# The editor link: Ping, DispatchBSPCommand and a cold activation over a private bus.
"$bin/editorlink_bench" 1000 10 2>/dev/null
exit 0
