#!/usr/bin/env bash
# Price board benchmark: the board over four seller pages of 2,000 rows that
# all hold the realm.
#
#   bench/price_board.sh [MAIN_BUILD_DIR]
#
# Runs the black-box build of the program (MAIN_BUILD_DIR/tests/orvanta_blackbox,
# built when missing) on an X display and session bus of its own, against
# tests/blackbox/board_server.py with ROWS=2000 on one of the black-box
# ports. price_board/drive.py opens the four-shop find for "amberwatch" and
# the board, then ROUNDS times presses "Read all four again" and reads the
# shops' buttons and the board's freshness line over the accessibility bus
# every 10 ms; shop_find/ping.c sends the window _NET_WM_PING every 5 ms
# meanwhile (GTK answers it from the window thread). Per round:
#   fourth count -> board filled   from the moment the last of the four
#                                  counts shows to the moment every shop's
#                                  time shows above the board (goal < 500 ms)
#   worst answer                   the longest ping answer from the press to
#                                  both being in (goal < 100 ms)
#   p95 answer                     its 95th percentile
# Writes bench/results/price-board-<time>/summary.md, rounds.tsv and pings.txt.
# Settings (environment): ROUNDS (default 8), BOARD_BENCH_PORT (default: the
# black-box ports' last but one, ORVANTA_BLACKBOX_PORT + 98).
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
ROUNDS=${ROUNDS:-8}

BENCH=price-board
source "$HERE/blackbox_bench.bash"
on_own_display --ping orvanta_blackbox
bench_places 98 "${BOARD_BENCH_PORT:-}"
start_server board_server.py 2000
start_program

"$PING" "Orvanta - (WOW)" $((ROUNDS * 8 + 90)) 5 >"$RES/pings.txt" &
PING_PID=$!
PIDS+=($PING_PID)
LOAD_START=$(cut -d' ' -f1-3 /proc/loadavg)
/usr/bin/python3 "$HERE/price_board/drive.py" "$ROUNDS" "$RES/rounds.tsv" || die "the rounds did not finish"
LOAD_END=$(cut -d' ' -f1-3 /proc/loadavg)
kill "$PING_PID" 2>/dev/null || true

/usr/bin/python3 - "$RES" "$ROUNDS" "$LOAD_START" "$LOAD_END" <<'PY'
import statistics, sys
res, rounds, load_start, load_end = sys.argv[1:]
rows = [l.rstrip("\n").split("\t") for l in open(res + "/rounds.tsv")][1:]
pings = [tuple(map(float, l.split())) for l in open(res + "/pings.txt") if l[0].isdigit()]
lines = ["# Price board benchmark", "",
         f"{rounds} rounds of \"Read all four again\" with the board open for \"amberwatch\"; four seller pages of "
         "2,000 table rows that all hold it. Window answers: _NET_WM_PING every 5 ms. "
         f"Load average (1/5/15 min) at start {load_start}, at end {load_end}.", "",
         "| round | fourth count → board filled (ms) | pings | worst answer (ms) | p95 answer (ms) |",
         "|---|---|---|---|---|"]
worst_all, gaps = [], []
for r in rows:
    pressed, count, filled = float(r[1]), float(r[2]), float(r[3])
    during = sorted(ms for t, ms in pings if pressed <= t <= max(count, filled))
    worst = during[-1] if during else float("nan")
    p95 = during[int(0.95 * (len(during) - 1))] if during else float("nan")
    worst_all.append(worst)
    gaps.append(float(r[4]))
    lines.append(f"| {r[0]} | {float(r[4]):.1f} | {len(during)} | {worst:.1f} | {p95:.1f} |")
lines += ["", f"Median fourth count → board filled: {statistics.median(gaps):.1f} ms (min {min(gaps):.1f}, "
              f"max {max(gaps):.1f}; goal: under 500 ms). Worst window answer over all rounds: "
              f"{max(worst_all):.1f} ms (goal: under 100 ms).", ""]
text = "\n".join(lines)
open(res + "/summary.md", "w").write(text)
print(text)
PY
say "report: $RES/summary.md"
