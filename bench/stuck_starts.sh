#!/usr/bin/env bash
# Counts the starts in which a pane never loaded its start page, or loaded it
# only late (the pane's watch loaded it again after 1 s without a sign from
# the engine), over many starts of the benchmark build.
#
#   bench/stuck_starts.sh [MAIN_BUILD_DIR] [-- HARNESS_OPTIONS...]
# Settings (environment): STARTS (default 300), CMAKE_FLAGS (cmake options
# for the benchmark copy, comma-separated, e.g. -DORVANTA_WEB_PROCESSES=2),
# LATE_S (a start counts as late when five pages took this much longer than
# the median start, default 0.8), PB_PORT_FIXED, PEERBENCH_DIR, BENCH_BUILD_DIR, JOBS.
# Each start is a harness run (fresh HOME, profile, bus and fixture server,
# loopback-only network) with no memory sample; a start that has not loaded
# five pages after 15 s counts as stuck.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
[ $# -gt 0 ] && [ "$1" != "--" ] && shift
[ $# -gt 0 ] && [ "$1" = "--" ] && shift
PORT=${PB_PORT_FIXED:-18470}
STARTS=${STARTS:-300}
LATE_S=${LATE_S:-0.8}
. "$HERE/peerbench.bash"
peerbench_dir "$ROOT" measure_peers.sh || exit 1
BUILD_DIR=${BENCH_BUILD_DIR:-$ROOT/build-bench-stuck}
say() { printf '[stuck-starts] %s\n' "$*" >&2; }

. "$HERE/bench_build.bash"
IFS=, read -r -a flags <<< "${CMAKE_FLAGS:-}"
bench_build ${flags[@]+"${flags[@]}"} || { say "no program at $BUILD_DIR/bin/orvanta"; exit 1; }
RES="$HERE/results/stuck-$(date +%Y%m%d-%H%M%S)"
mkdir -p "$RES"
say "$STARTS starts of $BIN (${CMAKE_FLAGS:-default settings}); results in $RES"
uptime > "$RES/load.txt"
( cd "$RES" && PB_PORT_FIXED=$PORT PB_WORK_DIR="$BUILD_DIR" bash "$PEERBENCH_DIR/measure_peers.sh" \
    --peers none --runs "$STARTS" --warmup 0 --settle 0 --timeout 15 --out "$RES/results-peers.md" \
    --cmd-file "$HERE/startup/relay.bash" --cmd ours "exec $(printf '%q' "$BIN")" "$@" ) \
    2>&1 | tee "$RES/harness.log" >&2
uptime >> "$RES/load.txt"
python3 - "$RES/results-peers.md" "$LATE_S" <<'PY' | tee "$RES/summary.md"
import statistics, sys
rows, raw = [], False
for line in open(sys.argv[1], encoding="utf-8"):
    if line.startswith("## Raw runs"):
        raw = True
        continue
    if raw and line.startswith("## "):
        break
    if raw and line.startswith("| ") and not line.startswith("| program"):
        c = [x.strip() for x in line.strip().strip("|").split("|")]
        if len(c) >= 6 and c[1] != "warmup":
            rows.append(c)
ok = [float(r[5]) for r in rows if r[2] == "ok"]
stuck = [r for r in rows if r[2] != "ok"]
med = statistics.median(ok) if ok else float("nan")
late = [t for t in ok if t > med + float(sys.argv[2])]
print("starts: %d; stuck (five pages not loaded in 15 s): %d; late (> median %.2f s + %s s): %d"
      % (len(rows), len(stuck), med, sys.argv[2], len(late)))
if late:
    print("late starts, five loaded at: " + ", ".join("%.2f s" % t for t in sorted(late)))
for r in stuck:
    print("stuck: run %s, %s" % (r[1], r[2]))
PY
