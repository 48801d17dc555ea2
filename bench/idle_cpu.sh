#!/usr/bin/env bash
# Idle CPU benchmark: what the program costs while nobody uses it, its five
# panes loaded and Home in front (the other four pages in tabs behind). The
# pane watches each page's web process with a cheap question, on screen and
# off, and this is where its price shows.
#
#   bench/idle_cpu.sh [MAIN_BUILD_DIR]
#
# The benchmark copy of the program (bench_build.bash) runs under Xvfb in a
# loopback-only network namespace with a fresh HOME and session bus, against
# the fixture server and the seller relay (as the region switch benchmark).
# Once the five start pages have loaded and SETTLE_S more seconds have passed,
# idle_cpu/sample.py reads the CPU time of every process of the program's
# session over SECONDS: the window's process, the web processes and the rest
# (sandbox, D-Bus proxies), in ms of CPU per second. RUNS runs per program,
# the programs in turn. Settings (environment): RUNS (default 3),
# IDLE_SECONDS (20), SETTLE_S (5), PB_PORT_FIXED (18470),
# BENCH_BUILD_DIR, VARIANTS (more builds: NAME=REF entries, REF a revision
# of this repository, as bench/startup.sh's, e.g. VARIANTS="before=main").
# Writes bench/results/idle-<time>/summary.md and runs.tsv.
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
PORT=${PB_PORT_FIXED:-18470}
DNUM=${IDLE_DISPLAY:-18935}
RUNS=${RUNS:-3}
SECONDS_IDLE=${IDLE_SECONDS:-20}
SETTLE_S=${SETTLE_S:-5}
. "$HERE/peerbench.bash"
peerbench_dir "$ROOT" fixture_server.py || exit 1
BUILD_DIR=${BENCH_BUILD_DIR:-$ROOT/build-bench}

say() { printf '[idle-bench] %s\n' "$*" >&2; }
die() { say "error: $*"; exit 1; }

if [ -z "${IDLE_IN_NETNS:-}" ] && unshare -n true 2>/dev/null; then
    exec unshare -n env IDLE_IN_NETNS=1 bash "${BASH_SOURCE[0]}" "$@"
fi
[ -n "${IDLE_IN_NETNS:-}" ] && ip link set lo up
for tool in cmake python3 Xvfb dbus-daemon setsid; do
    command -v "$tool" >/dev/null || die "missing: $tool"
done

. "$HERE/bench_build.bash"
names=(ours) bins=()
say "building the benchmark copy in $BUILD_DIR (fixture port $PORT)"
bench_build || die "no program at $BUILD_DIR/bin/orvanta"
bins+=("$BIN")
for variant in ${VARIANTS:-}; do
    vname=${variant%%=*} vref=${variant#*=}
    vsrc="$ROOT/build-bench-$vname-src"
    vcommit=$(git -C "$ROOT" rev-parse --verify "$vref^{commit}") || die "no revision $vref"
    if [ "$(cat "$vsrc/.bench-commit" 2>/dev/null)" != "$vcommit" ]; then
        rm -rf "$vsrc" && mkdir -p "$vsrc"
        git -C "$ROOT" archive "$vcommit" | tar -x -C "$vsrc" || die "cannot unpack $vref"
        echo "$vcommit" > "$vsrc/.bench-commit"
    fi
    say "building variant $vname ($vref)"
    vbuild="$ROOT/build-bench-$vname"
    ROOT="$vsrc" BUILD_DIR="$vbuild" bench_build || die "variant $vname did not build"
    names+=("$vname") bins+=("$BIN")
done

RES="$HERE/results/idle-$(date +%Y%m%d-%H%M%S)"
mkdir -p "$RES"
LOAD_START=$(cut -d' ' -f1-3 /proc/loadavg)
WORK=$(mktemp -d /tmp/orvanta-idle.XXXXXX)
PIDS=()
session_pids() { ps -e -o pid=,sid= | awk -v s="$1" '$2 == s {print $1}'; }
cleanup() {
    local p
    if [ -n "${PROGRAM_SID:-}" ]; then
        for p in $(session_pids "$PROGRAM_SID"); do kill -KILL "$p" 2>/dev/null || true; done
    fi
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
    if [ -n "${BUS_PID:-}" ]; then
        for p in $(session_pids "$BUS_PID"); do kill "$p" 2>/dev/null || true; done
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

mkdir -p "$WORK/run" && chmod 700 "$WORK/run"
Xvfb ":$DNUM" -screen 0 1920x1080x24 -nolisten tcp 2>"$WORK/xvfb.log" &
PIDS+=($!)
for _ in $(seq 100); do [ -S "/tmp/.X11-unix/X$DNUM" ] && break; sleep 0.05; done
[ -S "/tmp/.X11-unix/X$DNUM" ] || die "Xvfb :$DNUM did not start"
export DISPLAY=":$DNUM"
LOG="$WORK/server.log"
: > "$LOG"
python3 "$PEERBENCH_DIR/fixture_server.py" "$PORT" --log "$LOG" --ready-file "$WORK/port" >/dev/null 2>"$WORK/server.err" &
PIDS+=($!)
python3 "$HERE/startup/seller_relay.py" "$PORT" 1 2 4 >"$WORK/relay.out" 2>&1 &
PIDS+=($!)
for _ in $(seq 100); do [ -s "$WORK/port" ] && grep -q READY "$WORK/relay.out" && break; sleep 0.05; done
[ -s "$WORK/port" ] || die "the fixture server did not start: $(cat "$WORK/server.err")"
grep -q READY "$WORK/relay.out" || die "seller relay did not start"
export XDG_RUNTIME_DIR="$WORK/run" GSETTINGS_BACKEND=keyfile
dbus-daemon --session --fork --nosyslog --address="unix:path=$WORK/run/bus" --print-pid=8 8>"$WORK/bus.pid"
BUS_PID=$(head -n1 "$WORK/bus.pid")
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/run/bus"

loaded_pages() {  # the start pages whose beacon came after line $1 of the log
    tail -n +"$1" "$LOG" | awk -F'\t' '$2 == "LOADED" && $8 ~ /^[0-4]$/ && !s[$8]++ {c++} END {print c + 0}'
}

TSV="$RES/runs.tsv"
printf 'program\trun\ttotal_ms_per_s\tui_ms_per_s\tweb_ms_per_s\tother_ms_per_s\tprocesses\n' > "$TSV"
for run in $(seq 1 "$RUNS"); do
    for i in "${!names[@]}"; do
        home="$WORK/home-${names[$i]}-$run"
        mkdir -p "$home/.config" "$home/.cache" "$home/.local/share"
        from=$(($(wc -l < "$LOG") + 1))
        HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" \
            XDG_DATA_HOME="$home/.local/share" setsid "${bins[$i]}" >"$RES/program-${names[$i]}-$run.log" 2>&1 &
        PROGRAM_SID=$!
        for _ in $(seq 600); do [ "$(loaded_pages "$from")" -ge 5 ] && break; sleep 0.05; done
        [ "$(loaded_pages "$from")" -ge 5 ] || die "${names[$i]} run $run: the five start pages did not load; the server saw: $(tail -n +"$from" "$LOG" | cut -f2,5,8 | tr "\n" " " | cut -c1-600)"
        sleep "$SETTLE_S"
        line=$(python3 "$HERE/idle_cpu/sample.py" "$PROGRAM_SID" "$SECONDS_IDLE")
        printf '%s\t%s\t%s\n' "${names[$i]}" "$run" "$line" >> "$TSV"
        say "${names[$i]} run $run: $line"
        kill "$PROGRAM_SID" 2>/dev/null || true
        for _ in $(seq 100); do [ -z "$(session_pids "$PROGRAM_SID")" ] && break; sleep 0.05; done
        for p in $(session_pids "$PROGRAM_SID"); do kill -KILL "$p" 2>/dev/null || true; done
        PROGRAM_SID=
    done
done
LOAD_END=$(cut -d' ' -f1-3 /proc/loadavg)

python3 - "$TSV" "$RES/summary.md" "$SECONDS_IDLE" "$LOAD_START" "$LOAD_END" <<'PY'
import statistics, sys
tsv, out, seconds, load_start, load_end = sys.argv[1:]
rows = [l.rstrip("\n").split("\t") for l in open(tsv)][1:]
names = list(dict.fromkeys(r[0] for r in rows))
def cell(name, i):
    v = [float(r[i]) for r in rows if r[0] == name]
    return "%.2f (%.2f–%.2f)" % (statistics.median(v), min(v), max(v))
md = ["# Idle CPU benchmark", "",
      f"Five panes loaded, Home in front, nobody at the keys: CPU over {seconds} s, in ms per second "
      f"(1000 is one core), medians (min–max) of the runs. Load average (1/5/15 min) at start {load_start}, "
      f"at end {load_end}.", "",
      "| program | all its processes | window process | web processes | sandbox and proxies |",
      "|---|---|---|---|---|"]
md += [f"| {n} | {cell(n, 2)} | {cell(n, 3)} | {cell(n, 4)} | {cell(n, 5)} |" for n in names]
text = "\n".join(md) + "\n"
open(out, "w").write(text)
print(text)
PY
say "report: $RES/summary.md"
