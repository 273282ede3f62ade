#!/usr/bin/env bash
# Runs the benchmarks on a release build: bash bench/run.sh
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-bench"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSARK_TESTS=ON >/dev/null
cmake --build "$build" --target start_bench folder_floor build_bench console_bench progress_bench listen_look_bench filelist_bench options_bench waits_bench vantrel vantrel-console editorlink_bench \
  listen_bench radiant-host TessarkPlugin module_intake_bench >/dev/null
bin="$build/bin"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"

# Start-up: a store seeded with one map and a map compiler.
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/game/baseq3/maps" "$tmp/cfg"; touch "$tmp/game/baseq3/maps/dm1.map"
# A map compiler that answers "-help" as today's q3map2 does: Vantrel asks it after the first paint.
printf '#!/bin/sh\nprintf "Stages:\\n  -bsp  BSP\\n"\n' > "$tmp/game/q3map.exe"; chmod +x "$tmp/game/q3map.exe"
printf '[MAIN]\nQuake3path=%s/game/\nVersion=1.4\nQ3map.exe=%s/game/q3map.exe\n' "$tmp" "$tmp" > "$tmp/cfg/Orvane.ini"
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
# One figure against its floor: what, Vantrel, floor, the unit's divisor, the unit, the goal.
row() {
  awk -v what="$1" -v v="$2" -v f="$3" -v d="$4" -v unit="$5" -v goal="$6" \
    'BEGIN {printf "%s: Vantrel %.1f %s, floor %.1f %s, ratio %.2f (goal %s)\n", what, v/d, unit, f/d, unit, v/f, goal}'
}
# Column $2 of the lines of kind $1 in file $3, their median.
col() { awk -v k="$1" -v c="$2" '$1 == k {print $c}' "$3" | median; }
# Starts of start_bench (and of the folder-read floor), the kinds taken in turn so that a busy
# machine weighs on all alike: kind, microseconds from just before the launch to the painted
# window (the process tells, since_launch.h: its exit is not timed), resident kB then. A pause
# after each lets the kernel finish tearing the last process down before the next starts.
starts() {
  for _ in $(seq 31); do
    for kind in "$@"; do
      since=${EPOCHREALTIME/[.,]/}
      case $kind in
        floor:*) took=$(BENCH_SINCE=$since "$bin/folder_floor" "$tmp/${kind#*:}/baseq3/maps") ;;
        *) took=$(BENCH_SINCE=$since XDG_CONFIG_HOME="$tmp/${kind#*:}" "$bin/start_bench" "${kind%%:*}") ;;
      esac
      echo "$kind $took"
      sleep 0.02
    done
  done
}
# "folders": the large maps folders and the refreshes alone; "start": the start against its
# floor and the starts on 10,000 maps.
only=${1:-all}
if [ "$only" != folders ]; then
starts vantrel:cfg bare:cfg >"$tmp/start.times"
row "start to the painted main window (median of 31; floor: the same widgets, no program logic)" \
  "$(col vantrel:cfg 2 "$tmp/start.times")" "$(col bare:cfg 2 "$tmp/start.times")" 1000 ms "at most 1.05"
row "resident memory after start (VmRSS at the painted window)" "$(col vantrel:cfg 3 "$tmp/start.times")" \
  "$(col bare:cfg 3 "$tmp/start.times")" 1024 MB "at most 1.15"
fi
if [ "$only" = all ]; then

# Start-up breakdown: the marks Vantrel prints with VANTREL_STARTUP_TRACE=1, the median over 21
# starts of each step's cost (since the step before) and of its time since main() began.
for i in $(seq 21); do
  VANTREL_STARTUP_TRACE=1 XDG_CONFIG_HOME="$tmp/cfg" "$bin/vantrel" 2>"$tmp/trace" &
  pid=$!
  for _ in $(seq 1000); do grep -q ' after the first paint$' "$tmp/trace" && break; sleep 0.01; done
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
fi

# Large maps folders against the one-map folder above, the starts taken in turn. A folder made a
# moment ago reads slower for a while: each is made first, written out and left to settle.
# folder, maps, "bsp" for a .bsp beside each map.
folder() {
  mkdir -p "$tmp/$1/baseq3/maps"
  (cd "$tmp/$1/baseq3/maps" && for i in $(seq -w 1 "$2"); do : >"map$i.map"; [ "$3" = bsp ] && : >"map$i.bsp"; done; true)
}
# A store for a folder: name, folder, "tools" for a stored map compiler.
store() {
  mkdir -p "$tmp/$1"
  printf '[MAIN]\nQuake3path=%s/%s/\nVersion=1.4\n' "$tmp" "$2" > "$tmp/$1/Orvane.ini"
  [ "$3" = tools ] && printf 'Q3map.exe=%s/game/q3map.exe\n' "$tmp" >> "$tmp/$1/Orvane.ini"
  true
}
# The 100,000-map folder is made after the rows of 10,000: made before them, it slowed their
# starts for longer than ten seconds (1.13-1.23 against one map, 1.07-1.08 without it).
folder maps 10000 none
store cfg-maps maps none; store cfg-maps-tools maps tools; store cfg-one game none
if [ "$only" != start ]; then
  folder files 5000 bsp
  store cfg-files files tools
fi
sync; sleep 10
# against: the kind on one map; goal; what.
large() {
  starts "vantrel:$1" "vantrel:$2" >"$tmp/$1.times"
  row "start with $4 (median of 31; floor: the same start with one map)" \
    "$(col "vantrel:$1" 2 "$tmp/$1.times")" "$(col "vantrel:$2" 2 "$tmp/$1.times")" 1000 ms "$3"
}
[ "$only" = start ] || large cfg-files cfg "at most 1.20" "10,000 files (5,000 maps and their .bsp files)"
large cfg-maps cfg-one "at most 1.10" "10,000 maps, no tool paths stored"
large cfg-maps-tools cfg "at most 1.10" "10,000 maps, tool paths stored"
[ "$only" = start ] && exit 0
folder maps100k 100000 none; store cfg-maps100k maps100k tools
sync; sleep 10
# 100,000 maps: what the start takes beyond a one-map start, against the same beyond for a
# process that reads the folder, keeps *.map and sorts them in the list's order.
starts vantrel:cfg-maps100k vantrel:cfg floor:maps100k floor:game >"$tmp/maps100k.times"
extra=$(( $(col vantrel:cfg-maps100k 2 "$tmp/maps100k.times") - $(col vantrel:cfg 2 "$tmp/maps100k.times") ))
floor=$(( $(col floor:maps100k 2 "$tmp/maps100k.times") - $(col floor:game 2 "$tmp/maps100k.times") ))
row "start with 100,000 maps beyond a one-map start (median of 31; floor: the folder read, kept and sorted beyond one map)" \
  "$extra" "$floor" 1000 ms "at most 1.10"
# The refresh after one new file against an unchanged refresh, on 10,000 and 20,000 files.
"$bin/filelist_bench" 5000 51 | tee "$tmp/refresh-10k"
"$bin/filelist_bench" 50000 51 | tee "$tmp/refresh-100k"
changed() { awk '/^refresh after one new file/ {for (f = 1; f < NF; f++) if ($f == "Vantrel") print $(f + 1)}' "$1"; }
row "refresh after one new file, 100,000 files (floor: the same on 10,000)" "$(changed "$tmp/refresh-100k")" \
  "$(changed "$tmp/refresh-10k")" 0.001 µs "at most 500 µs, not growing with the folder: about 1.0"
# A folder followed by its time alone (NFS, FUSE, no watch left): "&Refresh/Show All" reads it whole.
"$bin/filelist_bench" 10000 21 no-notices
[ "$only" = folders ] && exit 0

"$bin/build_bench" 1000
# What the tests leave unbounded: a click while the compiler is asked, a start refusing a long path,
# the question's limit, the console's wait for a listener.
"$bin/waits_bench" "$bin/vantrel-console" 11 2>/dev/null
"$bin/console_bench" "$bin/vantrel-console" /bin/true 1000
# The console's look whether the editor listens, once before each stage line of an editor's build.
"$bin/listen_look_bench" 2000
# The options window on the real q3map2's LIGHT list.
q3map2=${TESSARK_Q3MAP2:-$top/../shared/realtools/q3map2}
[ -x "$q3map2" ] || q3map2=$(command -v q3map2 || true)
if [ -n "$q3map2" ]; then "$bin/options_bench" "$q3map2" 51 2>/dev/null; else echo "options window: skipped, no q3map2 (set TESSARK_Q3MAP2)"; fi
# A whole build of a real map with the console's status line against plain sh, on a terminal.
mbspc=${TESSARK_MBSPC:-$top/../shared/realtools/mbspc}
[ -x "$mbspc" ] || mbspc=$(command -v mbspc || true)
if [ -n "$q3map2" ] && [ -n "$mbspc" ]; then "$bin/progress_bench" "$bin/vantrel-console" "$q3map2" "$mbspc" 31
else echo "build with progress: skipped, no q3map2 or mbspc (set TESSARK_Q3MAP2, TESSARK_MBSPC)"; fi
# The compile listener on a heavy map's stream, which the real q3map2 records first.
# The module's listener then takes the same recording into the real editor (port 39000: run the
# benches in a network namespace of their own, see README.md).
if [ -n "$q3map2" ]; then
  LISTEN_BENCH_STREAM="$tmp/heavy.stream" "$bin/listen_bench" "$q3map2" "$bin/radiant-host" "$bin/TessarkPlugin.so" 11
  "$bin/module_intake_bench" "$tmp/heavy.stream" 3 5 2>/dev/null || echo "module intake: failed"
else
  echo "listener: skipped, no q3map2 (set TESSARK_Q3MAP2)"
fi
# The editor link: Ping, DispatchBSPCommand and a cold activation over a private bus.
"$bin/editorlink_bench" 1000 10 2>/dev/null
exit 0
