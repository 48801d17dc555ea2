#!/usr/bin/env bash
# Watched prices benchmark.
#
#   bench/watch.sh [MAIN_BUILD_DIR]
#
# 1. Memory and CPU between checks: the black-box build of the program
#    (every address on a loopback shop, tests/blackbox/watch_server.py) is
#    started RUNS times (default 3) with a watch file of 20 watches on 20
#    pages of that shop, and as often, interleaved, without one. With
#    watches, once the first round (30 s after start-up) has written the
#    file and 5 s more have passed, the PSS of the program and all its
#    processes (web processes, bwrap, xdg-dbus-proxy) is summed from
#    /proc/*/smaps_rollup, then its CPU time is counted over 20 s; without
#    watches the same at the same time after start-up. Goals: PSS within
#    5 MiB of the run without watches, and no CPU between checks.
# 2. One "Check now" round over 20 watches on 20 loopback pages, each held
#    PAGE_MS (default 100 ms) by the server: bench/watch_round_bench.cpp,
#    against 20 × (page load + 150 ms).
# Writes bench/results/watch-<time>/summary.md. Compare memory on a quiet
# machine: other programs' web processes share pages with ours and lower
# our PSS.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
RUNS=${RUNS:-3}

BENCH=watch
source "$HERE/blackbox_bench.bash"
on_own_display orvanta_blackbox watch_round_bench
bench_places 98 "${WATCH_BENCH_PORT:-}"
start_server watch_server.py

# The watch file of 20 watches, as the program writes it (see data/help.htm).
watch_file() {
    /usr/bin/python3 - "$PORT" <<'PY'
import sys, time
port = sys.argv[1]
now = int(time.time()) - 3600
print("Orvanta watched prices 1\nevery 15")
for n in range(1, 21):
    cents = 11334 + n
    price = f"{cents} ${cents // 100}.{cents % 100:02d}"
    print(f"watch\nshop {1 + n % 4}\npage http://127.0.0.1:{port}/w{n}\ntext Amberwatch\n"
          f"row Amberwatch \u00b7 Horde\namount 10,000 g\ncurrency USD\nbegan {now} {price}\nlast {price}\n"
          f"seen {price}\nend")
PY
}

# PSS (kB) of the process and its descendants, their CPU time (ticks), how
# many they are, and their private memory (kB: what no other process shares).
tree_stat() {
    /usr/bin/python3 - "$1" <<'PY'
import os, sys
root = int(sys.argv[1])
parents = {}
for name in os.listdir("/proc"):
    if name.isdigit():
        try:
            fields = open(f"/proc/{name}/stat").read().rsplit(")", 1)[1].split()
            parents[int(name)] = (int(fields[1]), int(fields[11]) + int(fields[12]))
        except OSError:
            pass
def inside(pid):
    while pid > 1:
        if pid == root:
            return True
        pid = parents.get(pid, (0, 0))[0]
    return False
pss = private = ticks = count = 0
for pid in parents:
    if not inside(pid):
        continue
    count += 1
    ticks += parents[pid][1]
    try:
        for line in open(f"/proc/{pid}/smaps_rollup"):
            if line.startswith("Pss:"):
                pss += int(line.split()[1])
            elif line.startswith(("Private_Clean:", "Private_Dirty:")):
                private += int(line.split()[1])
    except OSError:
        pass
print(pss, ticks, count, private)
PY
}

# One run: prints "<pss kB> <cpu ticks over 20 s> <processes> <seconds to
# measurement> <private kB>", each memory figure the median of three samples.
run_once() {
    local with=$1 at=${2:-0} dir="$WORK/run-$1-$RANDOM"
    mkdir -p "$dir"
    cp "$BUILD/tests/orvanta_blackbox" "$dir/orvanta"
    cp "$BUILD/tests/orvanta-webkit.so" "$ROOT/data/help.htm" "$dir/"
    [ "$with" = with ] && watch_file >"$dir/watched-prices.txt"
    local start=$SECONDS
    ORVANTA_BLACKBOX_SITE_PORT=$PORT "$dir/orvanta" >"$dir/program.log" 2>&1 &
    local pid=$!
    if [ "$with" = with ]; then
        # The first round writes the file with a check of each watch.
        for _ in $(seq 900); do
            [ "$(grep -c '^check ' "$dir/watched-prices.txt" 2>/dev/null || true)" -ge 20 ] && break
            sleep 0.1
        done
        [ "$(grep -c '^check ' "$dir/watched-prices.txt")" -ge 20 ] || die "the first round did not finish"
        sleep 10
        at=$((SECONDS - start))
    else
        while [ $((SECONDS - start)) -lt "$at" ]; do sleep 0.2; done
    fi
    local a b c
    a=$(tree_stat "$pid"); sleep 1; b=$(tree_stat "$pid"); sleep 1; c=$(tree_stat "$pid")
    local pss private
    pss=$(printf '%s\n' "$a" "$b" "$c" | awk '{print $1}' | sort -n | sed -n 2p)
    private=$(printf '%s\n' "$a" "$b" "$c" | awk '{print $4}' | sort -n | sed -n 2p)
    local t0 t1 procs
    t0=$(awk '{print $2}' <<<"$c")
    sleep 20
    read -r _ t1 procs _ < <(tree_stat "$pid")
    kill "$pid"; wait "$pid" 2>/dev/null || true
    cp "$dir/program.log" "$RES/program-$with-$RANDOM.log"
    echo "$pss $((t1 - t0)) $procs $at $private"
}

LOAD_START=$(cut -d' ' -f1-3 /proc/loadavg)
printf 'run\twith_pss_kb\twith_cpu_ticks\twith_procs\twithout_pss_kb\twithout_cpu_ticks\twithout_procs\tat_s\twith_private_kb\twithout_private_kb\n' \
    >"$RES/memory.tsv"
for r in $(seq "$RUNS"); do
    say "run $r of $RUNS: with 20 watches"
    read -r wp wc wn at wu < <(run_once with)
    say "run $r of $RUNS: without watches, measured at ${at} s"
    read -r np nc nn _ nu < <(run_once without "$at")
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$r" "$wp" "$wc" "$wn" "$np" "$nc" "$nn" "$at" "$wu" "$nu" \
        >>"$RES/memory.tsv"
done
say "round of 20 pages"
PAGE_MS=${PAGE_MS:-100} "$BUILD/bench/watch_round_bench" 5 >"$RES/round.md" 2>"$RES/round.log" || true
LOAD_END=$(cut -d' ' -f1-3 /proc/loadavg)

/usr/bin/python3 - "$RES" "$LOAD_START" "$LOAD_END" "$(getconf CLK_TCK)" <<'PY'
import statistics, sys
res, load_start, load_end, hz = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
rows = [l.rstrip("\n").split("\t") for l in open(res + "/memory.tsv")][1:]
lines = ["# Watched prices benchmark", "",
         f"Load average (1/5/15 min) at start {load_start}, at end {load_end}.", "",
         "## Between checks: 20 watches against none", "",
         "| run | PSS with / without (MiB) | PSS difference (MiB) | private with / without (MiB) | "
         "private difference (MiB) | CPU in 20 s with / without (ms) | processes with / without |",
         "|---|---|---|---|---|---|---|"]
diffs, private_diffs = [], []
for r in rows:
    wp, wc, wn, np_, nc, nn, at, wu, nu = (int(x) for x in r[1:10])
    diffs.append((wp - np_) / 1024)
    private_diffs.append((wu - nu) / 1024)
    lines.append(f"| {r[0]} | {wp / 1024:.1f} / {np_ / 1024:.1f} | {(wp - np_) / 1024:+.1f} | "
                 f"{wu / 1024:.1f} / {nu / 1024:.1f} | {(wu - nu) / 1024:+.1f} | "
                 f"{wc * 1000 // hz} / {nc * 1000 // hz} | {wn} / {nn} |")
lines += ["", f"Median difference: PSS {statistics.median(diffs):+.1f} MiB, private memory "
              f"{statistics.median(private_diffs):+.1f} MiB (goal: within 5 MiB), measured {rows[0][7]} s after "
              "start-up, 10 s after the first round. PSS shares each library page among every process on the "
              "machine that maps it, so other programs' web processes move it by tens of MiB from one sample to "
              "the next; private memory is what no other process shares.", "", "## One Check now round", ""]
lines += open(res + "/round.md").read().splitlines()
text = "\n".join(lines) + "\n"
open(res + "/summary.md", "w").write(text)
print(text)
PY
say "report: $RES/summary.md"
