#!/usr/bin/env bash
# Region switch benchmark: a click on "EU Prices" / "US Prices" until the four
# seller pages have loaded, with the server holding every response 300 ms.
#
#   bench/region_switch.sh [MAIN_BUILD_DIR]
#
# The benchmark copy of the program (bench_build.bash, the same as the
# start-up benchmark's) runs under Xvfb in a loopback-only network namespace
# with a fresh HOME and session bus; the fixture server
# (../shared/peerbench/fixture_server.py --delay-ms HOLD_MS) and the seller
# relay (startup/seller_relay.py) stand for the five hosts. Once the five
# start pages have loaded, region_switch/click.c clicks the two buttons in
# turn (EU first), CLICKS times, as a person would (XTest), and the server's
# log gives, per click, counted from the button's release:
#   requests out   the last of the four page requests reaching the server
#   responses      the last of the four responses written
#   loaded         the last of the four pages' load beacons
#   ours           loaded - HOLD_MS: the program's and the engine's part
#   after reply    loaded - responses: from the last response to the last load
# Writes bench/results/region-<time>/summary.md (medians, min–max, load
# average) and clicks.tsv. Settings (environment): PB_PORT_FIXED (default
# 18470; PORT+1, +2, +4 too), CLICKS (default 12), HOLD_MS (300),
# REGION_DISPLAY (X display number, default 18933), BENCH_BUILD_DIR,
# CMAKE_FLAGS (cmake options for the copy, comma-separated).
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
# Ends only what still runs of its own: a number that has ended is soon another process's.
source "$ROOT/tests/support/processes.bash"
PORT=${PB_PORT_FIXED:-18470}
CLICKS=${CLICKS:-12}
HOLD_MS=${HOLD_MS:-300}
DNUM=${REGION_DISPLAY:-18933}
. "$HERE/peerbench.bash"
peerbench_dir "$ROOT" fixture_server.py || exit 1
BUILD_DIR=${BENCH_BUILD_DIR:-$ROOT/build-bench}

say() { printf '[region-bench] %s\n' "$*" >&2; }
die() { say "error: $*"; exit 1; }

# Nothing leaves the machine: a network namespace with only loopback.
if [ -z "${REGION_IN_NETNS:-}" ] && unshare -n true 2>/dev/null; then
    exec unshare -n env REGION_IN_NETNS=1 bash "${BASH_SOURCE[0]}" "$@"
fi
[ -n "${REGION_IN_NETNS:-}" ] && ip link set lo up

for tool in cmake cc python3 Xvfb dbus-daemon; do
    command -v "$tool" >/dev/null || die "missing: $tool"
done
[ -f /usr/include/X11/extensions/XTest.h ] || die "missing: X11/extensions/XTest.h (apt-get install libxtst-dev)"

say "building the benchmark copy in $BUILD_DIR (fixture port $PORT)"
. "$HERE/bench_build.bash"
IFS=, read -r -a flags <<< "${CMAKE_FLAGS:-}"
bench_build ${flags[@]+"${flags[@]}"} || die "no program at $BUILD_DIR/bin/orvanta"
CLICK="$BUILD_DIR/region-click"
if [ ! -x "$CLICK" ] || [ "$HERE/region_switch/click.c" -nt "$CLICK" ]; then
    cc -O2 -Wall -o "$CLICK" "$HERE/region_switch/click.c" -lX11 -lXtst
fi

RES="$HERE/results/region-$(date +%Y%m%d-%H%M%S)"
mkdir -p "$RES"
LOAD_START=$(cut -d' ' -f1-3 /proc/loadavg)
WORK=$(mktemp -d /tmp/orvanta-region.XXXXXX)
PIDS=()
cleanup() {
    local p
    stop_process "${PIDS[@]}"
    # The run's session bus (a daemon: no child of ours, told by its address
    # in this run's folder) and what it started (its session is the bus's pid).
    if [ -n "${BUS_PID:-}" ] && tr '\0' ' ' < "/proc/$BUS_PID/cmdline" 2>/dev/null | grep -qF "$WORK/run/bus"; then
        kill "$BUS_PID" 2>/dev/null || true
        for p in $(ps -e -o pid=,sid= | awk -v s="$BUS_PID" '$2 == s {print $1}'); do kill "$p" 2>/dev/null || true; done
    fi
    [ -f "$WORK/server.log" ] && cp "$WORK/server.log" "$RES/server.log"
    rm -rf "$WORK"
}
trap cleanup EXIT

mkdir -p "$WORK/home/.config" "$WORK/home/.cache" "$WORK/home/.local/share" "$WORK/run"
chmod 700 "$WORK/run"
Xvfb ":$DNUM" -screen 0 1920x1080x24 -nolisten tcp 2>"$WORK/xvfb.log" &
PIDS+=($!)
for _ in $(seq 100); do [ -S "/tmp/.X11-unix/X$DNUM" ] && break; sleep 0.05; done
[ -S "/tmp/.X11-unix/X$DNUM" ] || die "Xvfb :$DNUM did not start"
export DISPLAY=":$DNUM"

LOG="$WORK/server.log"
python3 "$PEERBENCH_DIR/fixture_server.py" "$PORT" --delay-ms "$HOLD_MS" --log "$LOG" \
    --ready-file "$WORK/port" >/dev/null 2>"$WORK/server.err" &
PIDS+=($!)
python3 "$HERE/startup/seller_relay.py" "$PORT" 1 2 4 >"$WORK/relay.out" 2>&1 &
PIDS+=($!)
for _ in $(seq 100); do [ -s "$WORK/port" ] && grep -q READY "$WORK/relay.out" && break; sleep 0.05; done
grep -q READY "$WORK/relay.out" || die "seller relay did not start"

export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_CACHE_HOME="$WORK/home/.cache" \
    XDG_DATA_HOME="$WORK/home/.local/share" XDG_RUNTIME_DIR="$WORK/run" GSETTINGS_BACKEND=keyfile
dbus-daemon --session --fork --nosyslog --address="unix:path=$WORK/run/bus" --print-pid=8 8>"$WORK/bus.pid"
BUS_PID=$(head -n1 "$WORK/bus.pid")
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/run/bus"

"$BIN" >"$RES/program.log" 2>&1 &
PIDS+=($!)

# beacons PAGE... since T: how many of these pages have sent their load beacon
beacons_since() {
    local since=$1; shift
    awk -F'\t' -v t="$since" -v want="$*" '
        BEGIN { n = split(want, w, " "); for (i = 1; i <= n; i++) ok[w[i]] = 1 }
        $2 == "LOADED" && $1 > t && ($8 in ok) && !($8 in seen) { seen[$8] = 1; c++ }
        END { print c + 0 }' "$LOG"
}
wait_beacons() {  # wait_beacons SINCE COUNT PAGE...
    local since=$1 count=$2; shift 2
    for _ in $(seq 400); do
        [ "$(beacons_since "$since" "$@")" -ge "$count" ] && return 0
        sleep 0.025
    done
    return 1
}

wait_beacons 0 5 0 1 2 3 4 || die "the five start pages did not load (see $RES/program.log)"
sleep 1
# The buttons' places in the window: client area below the menu bar, in twips
# (15 per pixel): "US Prices" at 8760, "EU Prices" at 10080, 375 high.
MENU_H=${MENU_H:-26}
EU_X=$((10080 / 15 + 40)) US_X=$((8760 / 15 + 40)) BTN_Y=$((MENU_H + 12))
EU_PAGES="1 2 4 /mg/?gid=38" US_PAGES="1 2 4 /mg/?gid=37"
TSV="$RES/clicks.tsv"
printf 'click\tregion\tclicked\trequests_out_ms\tresponses_ms\tloaded_ms\n' > "$TSV"
for i in $(seq 1 "$CLICKS"); do
    if [ $((i % 2)) = 1 ]; then region=EU x=$EU_X pages=$EU_PAGES; else region=US x=$US_X pages=$US_PAGES; fi
    out=$("$CLICK" Orvanta "$x" "$BTN_Y")
    t=${out#CLICKED }
    [ "$t" != "$out" ] || die "click: $out"
    # shellcheck disable=SC2086
    wait_beacons "$t" 4 $pages || die "click $i ($region): the four pages did not load"
    sleep 0.2
    # Requests and responses of the four pages: page ids other than beacons,
    # favicon and the start pages' home.
    awk -F'\t' -v t="$t" -v i="$i" -v r="$region" -v want="$pages" '
        BEGIN { n = split(want, w, " "); for (k = 1; k <= n; k++) ok[w[k]] = 1 }
        $1 <= t { next }
        $2 == "REQ" && $8 != "-" && $5 !~ /^\/loaded/ && !($8 in q) { q[$8] = $1; if ($1 > lq) lq = $1; nq++ }
        $2 == "SERVED" && $8 != "-" && !($8 in s) { s[$8] = $1; if ($1 > ls) ls = $1; ns++ }
        $2 == "LOADED" && ($8 in ok) && !($8 in l) { l[$8] = $1; if ($1 > ll) ll = $1; nl++ }
        END { printf "%d\t%s\t%.6f\t%.1f\t%.1f\t%.1f\n", i, r, t, (nq >= 4 ? (lq - t) * 1000 : -1),
              (ns >= 4 ? (ls - t) * 1000 : -1), (nl >= 4 ? (ll - t) * 1000 : -1) }' "$LOG" >> "$TSV"
    sleep 0.5
done
LOAD_END=$(cut -d' ' -f1-3 /proc/loadavg)

python3 - "$TSV" "$RES/summary.md" "$HOLD_MS" "$LOAD_START" "$LOAD_END" "$CLICKS" <<'PY'
import statistics, sys
tsv, out, hold, load_start, load_end, clicks = sys.argv[1:]
hold = float(hold)
rows = [l.rstrip("\n").split("\t") for l in open(tsv)][1:]
def col(i):
    return [float(r[i]) for r in rows if float(r[i]) >= 0]
def cell(v):
    return "%.1f (%.1f–%.1f)" % (statistics.median(v), min(v), max(v)) if v else "n/a"
req, resp, loaded = col(3), col(4), col(5)
ours = [x - hold for x in loaded]
after = [float(r[5]) - float(r[4]) for r in rows if float(r[4]) >= 0 and float(r[5]) >= 0]
md = ["# Region switch benchmark", "",
      "Clicks: %s (EU and US in turn), every response held %.0f ms by the server. "
      "Load average (1/5/15 min) at start %s, at end %s. Milliseconds from the button's release; "
      "medians (min–max)." % (clicks, hold, load_start, load_end), "",
      "| click → 4 requests out | click → 4 responses written | click → 4 pages loaded | ours (loaded − hold) | last response → last load | loaded / hold (goal ≤ 1.05) |",
      "|---|---|---|---|---|---|",
      "| %s | %s | %s | %s | %s | %.3f |" % (cell(req), cell(resp), cell(loaded), cell(ours), cell(after),
                                            statistics.median(loaded) / hold if loaded else float("nan")), ""]
text = "\n".join(md) + "\n"
open(out, "w").write(text)
print(text)
PY
say "report: $RES/summary.md"
