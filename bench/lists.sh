#!/usr/bin/env bash
# The lists benchmark: bench/lists.sh [BUILD_DIR] [benchmark options...]
# On a display (Xvfb when there is none):
#  1. lists_bench, when Google Benchmark is installed: loading, SAVE and ADD
#     on real widgets, the two large files below included;
#  2. the real program started with each large file as file3.dtt: the time
#     from the window's mapping until it answers for good (bench/lists/
#     answerwatch.c), then the same after a click on the Trade/Wish tab, and
#     the program's peak memory.
# The program is the one the black-box tests run (every address on
# 127.0.0.1, where nothing answers), so no pane reaches the network.
set -eu
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# Ends only what still runs of its own: a number that has ended is soon another process's.
source "$HERE/../tests/support/processes.bash"
BUILD=$(cd "${1:-build}" && pwd)
shift || true
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$BUILD" "$@"
fi

cmake --build "$BUILD" --target orvanta_blackbox -j "$(nproc)" >/dev/null
if cmake --build "$BUILD" --target lists_bench -j "$(nproc)" >/dev/null 2>&1; then
    "$BUILD/bench/lists_bench" "$@"
else
    echo "lists_bench not built (no Google Benchmark): start-up runs only" >&2
fi

WATCH="$BUILD/bench/answerwatch"
mkdir -p "$BUILD/bench"
if [ ! -x "$WATCH" ] || [ "$HERE/lists/answerwatch.c" -nt "$WATCH" ]; then
    cc -O2 -Wall -o "$WATCH" "$HERE/lists/answerwatch.c" -lX11 -lXtst
fi

WORK=$(mktemp -d /tmp/orvanta-lists-bench.XXXXXX)
PROGRAM_PID=
cleanup() {
    if [ -n "$PROGRAM_PID" ]; then stop_process "$PROGRAM_PID"; fi
    rm -rf "$WORK"
}
trap cleanup EXIT

# The two files of the issue: one quoted line of 50 MB, and 100 MB of short
# entries (3.86 M), in no order, as a hand-made file might be.
python3 - "$WORK" <<'EOF'
import random, sys
folder = sys.argv[1]
with open(folder + "/line50.dtt", "wb") as f:
    f.write(b'"' + b"gold ore " * (50 * 1024 * 1024 // 9) + b'"\r\n')
r = random.Random(1)
lines, size = [], 0
while size < 100_000_000:
    kind = "Gold ore, stack " if r.random() < 0.5 else "mount reins no. "
    line = '"%s%d"\r\n' % (kind, r.randrange(1000000))
    lines.append(line)
    size += len(line)
with open(folder + "/entries100.dtt", "wb") as f:
    f.write("".join(lines).encode())
EOF
: > "$WORK/none.dtt"

RESULTS="$HERE/results/lists-$(date +%Y%m%d-%H%M%S)"
mkdir -p "$RESULTS"
RUNS=${RUNS:-3}
# The tab strip: the Home tab, then Right five times to Trade/Wish.
HOME_TAB="30 67"
for name in none line50 entries100; do
    for run in $(seq "$RUNS"); do
        app="$WORK/app"
        rm -rf "$app" && mkdir "$app"
        cp "$BUILD/tests/orvanta_blackbox" "$app/orvanta"
        cp "$BUILD/tests/orvanta-webkit.so" "$app/"
        [ "$name" = none ] || cp "$WORK/$name.dtt" "$app/file3.dtt"
        "$app/orvanta" >/dev/null 2>&1 &
        PROGRAM_PID=$!
        result=$("$WATCH" "Orvanta - (WOW)" 10 $HOME_TAB 5 | tr '\n' ' ')
        peak=$(awk '/VmHWM/ {print $2}' "/proc/$PROGRAM_PID/status" 2>/dev/null || echo "?")
        stop_process "$PROGRAM_PID"; PROGRAM_PID=
        echo "$name run=$run $result peak_kb=$peak" | tee -a "$RESULTS/answers.txt"
    done
done
echo "results in $RESULTS" >&2
