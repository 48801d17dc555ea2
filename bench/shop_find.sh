#!/usr/bin/env bash
# Four-shop find benchmark: typing into the find bar with "All four shops"
# on while the four seller pages hold 2,000 table rows each.
#
#   bench/shop_find.sh [MAIN_BUILD_DIR]
#
# Runs the black-box build of the program (MAIN_BUILD_DIR/tests/orvanta_blackbox,
# built when missing) on an X display and session bus of its own, against
# tests/blackbox/shops_server.py with ROWS=2000 on one of the black-box
# ports. shop_find/drive.py types "argent dawn" ROUNDS times, 40 ms between
# keys, each key counting the text afresh in all four pages, and reads the
# shops' buttons over the accessibility bus every 10 ms. Meanwhile
# shop_find/ping.c sends the window _NET_WM_PING every 5 ms: GTK answers it
# from the window thread, so its time to the answer is how long the window
# kept a person waiting. Per round, from the first key to the fourth count:
#   last key -> fourth count   from the moment the last key was sent until all
#                              four buttons show the whole text's counts
#   one key alone              the same for one key typed once the counts are
#                              in (no count of an earlier text still out)
#   worst answer               the longest ping answer in that time (goal < 100 ms)
#   p95 answer                 its 95th percentile
# Writes bench/results/shop-find-<time>/summary.md, rounds.tsv and pings.txt.
# Settings (environment): ROUNDS (default 8), KEY_DELAY_MS (between keys,
# default 40), SHOP_BENCH_PORT (default: the
# last black-box port of the build, ORVANTA_BLACKBOX_PORT + 99).
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
ROUNDS=${ROUNDS:-8}

BENCH=shop-find
source "$HERE/blackbox_bench.bash"
on_own_display --ping orvanta_blackbox
bench_places 99 "${SHOP_BENCH_PORT:-}"
start_server shops_server.py 0 2000
start_program

"$PING" "Orvanta - (WOW)" $((ROUNDS * 6 + 90)) 5 >"$RES/pings.txt" &
PING_PID=$!
PIDS+=($PING_PID)
LOAD_START=$(cut -d' ' -f1-3 /proc/loadavg)
/usr/bin/python3 "$HERE/shop_find/drive.py" "$ROUNDS" "$RES/rounds.tsv" || die "the rounds did not finish"
LOAD_END=$(cut -d' ' -f1-3 /proc/loadavg)
kill "$PING_PID" 2>/dev/null || true

/usr/bin/python3 - "$RES" "$ROUNDS" "$LOAD_START" "$LOAD_END" "${KEY_DELAY_MS:-40}" <<'PY'
import statistics, sys
res, rounds, load_start, load_end, delay = sys.argv[1:]
rows = [l.rstrip("\n").split("\t") for l in open(res + "/rounds.tsv")][1:]
pings = [tuple(map(float, l.split())) for l in open(res + "/pings.txt") if l[0].isdigit()]
lines = ["# Four-shop find benchmark", "",
         f"{rounds} rounds of typing \"argent dawn\" ({delay} ms between keys) into the find bar with \"All four "
         "shops\" on; four seller pages of 2,000 table rows each. Window answers: _NET_WM_PING every 5 ms. "
         f"Load average (1/5/15 min) at start {load_start}, at end {load_end}.", "",
         "| round | last key → fourth count (ms) | one key alone (ms) | pings | worst answer (ms) | p95 answer (ms) |",
         "|---|---|---|---|---|---|"]
worst_all, to_count = [], []
for r in rows:
    first, last, done = float(r[1]), float(r[2]), float(r[3])
    during = sorted(ms for t, ms in pings if first <= t <= done)  # typing until the fourth count
    worst = during[-1] if during else float("nan")
    p95 = during[int(0.95 * (len(during) - 1))] if during else float("nan")
    worst_all.append(worst)
    to_count.append(float(r[4]))
    lines.append(f"| {r[0]} | {float(r[4]):.1f} | {float(r[5]):.1f} | {len(during)} | {worst:.1f} | {p95:.1f} |")
lines += ["", f"Median last key → fourth count: {statistics.median(to_count):.1f} ms "
              f"(min {min(to_count):.1f}, max {max(to_count):.1f}). Worst window answer over all rounds: "
              f"{max(worst_all):.1f} ms (goal: under 100 ms).", ""]
text = "\n".join(lines)
open(res + "/summary.md", "w").write(text)
print(text)
PY
say "report: $RES/summary.md"
