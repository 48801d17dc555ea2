#!/usr/bin/env bash
# Start-up and memory benchmark of Orvanta beside Chromium and the bare
# gtkmm + WebKitGTK floor, in one run of the shared peerbench harness.
#
#   bench/startup.sh [MAIN_BUILD_DIR] [-- HARNESS_OPTIONS...]
# (HARNESS_OPTIONS go to measure_peers.sh as they are, e.g. more --cmd.)
#
# 1. Builds a benchmark copy of the program in its own build folder
#    (build-bench/, program in build-bench/bin/) with every start page on the
#    harness's loopback fixture server at 127.0.0.1:$PB_PORT_FIXED:
#      Home          http://127.0.0.1:PORT/p0
#      SwagVault     host 127.0.0.1:PORT+1  (relayed to /p1)
#      EGRICH        host 127.0.0.1:PORT+2  (relayed to /p2)
#      MySuperSales  tracking link http://127.0.0.1:PORT/p3, host 127.0.0.1:PORT
#      BroGame       host 127.0.0.1:PORT+4  (relayed to /p4)
#    The seller hosts get a port of their own because their start pages are
#    fixed paths (/index.php?ref=...), which the fixture serves but whose
#    beacons the harness does not count; bench/startup/seller_relay.py sends
#    them to the fixture as /p1, /p2, /p4.
# 2. Runs measure_peers.sh with the program (--cmd) beside --peers
#    chromium,baseline, and the main window's map time (bench/startup/mapwatch.c).
# 3. Writes bench/results/startup-<time>/: results-peers.md (the harness's
#    report), map.tsv, summary.md (medians and the ratios to Chromium).
#
# The first argument (the main build folder, passed by `make bench`) is not
# used: this benchmark builds its own copy.  Settings (environment):
#   PB_PORT_FIXED   fixture port (default 18470; PORT+1, +2, +4 must be free)
#   RUNS            measured runs per program (default 5, after 1 warm-up)
#   PEERS           harness peers (default chromium,baseline)
#   PEERBENCH_DIR   the harness folder (default: ../shared/peerbench beside the repo,
#                   or beside its main checkout when run from a worktree)
#   BENCH_BUILD_DIR benchmark build folder (default: build-bench in the repo)
#   VARIANTS        more builds measured in the same run, space-separated
#                   NAME=REF:FLAGS entries: REF a git revision of this
#                   repository (empty: the working tree), FLAGS cmake options
#                   separated by commas; e.g.
#                   VARIANTS="main=main: ours2=:-DORVANTA_WEB_PROCESSES=2"
#                   (each is built in build-bench-NAME/)
#   OURS_ONLY=1     only "ours" and the variants: no no-bus, used-home or
#                   no-sandbox runs
#   JOBS            build jobs (default: the CPU count)
set -euo pipefail

HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(cd "$HERE/.." && pwd)
[ $# -gt 0 ] && [ "$1" != "--" ] && shift   # the main build folder: unused
[ $# -gt 0 ] && [ "$1" = "--" ] && shift
EXTRA=("$@")

PORT=${PB_PORT_FIXED:-18470}
RUNS=${RUNS:-5}
PEERS=${PEERS:-chromium,baseline}
. "$HERE/peerbench.bash"
peerbench_dir "$ROOT" measure_peers.sh || exit 1
BUILD_DIR=${BENCH_BUILD_DIR:-$ROOT/build-bench}
HARNESS="$PEERBENCH_DIR/measure_peers.sh"

say() { printf '[startup-bench] %s\n' "$*" >&2; }
die() { say "error: $*"; exit 1; }

missing=()
for tool in cmake g++ cc python3 Xvfb dbus-daemon ip unshare setsid ps chromium; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
[ -f /usr/include/X11/Xlib.h ] || missing+=("X11/Xlib.h")
[ ${#missing[@]} -eq 0 ] || die "missing: ${missing[*]} (apt-get install -y chromium xvfb dbus iproute2 util-linux procps python3 cmake g++ libx11-dev libgtkmm-3.0-dev libwebkit2gtk-4.1-dev)"
for off in 0 1 2 4; do
    if (exec 3<>"/dev/tcp/127.0.0.1/$((PORT + off))") 2>/dev/null; then
        die "port $((PORT + off)) is in use on 127.0.0.1 (set PB_PORT_FIXED)"
    fi
done

# ---- 1. the benchmark build --------------------------------------------------
say "building the benchmark copy in $BUILD_DIR (fixture port $PORT)"
. "$HERE/bench_build.bash"
bench_build || die "no program at $BUILD_DIR/bin/orvanta"
MAPWATCH="$BUILD_DIR/mapwatch"
if [ ! -x "$MAPWATCH" ] || [ "$HERE/startup/mapwatch.c" -nt "$MAPWATCH" ]; then
    cc -O2 -Wall -o "$MAPWATCH" "$HERE/startup/mapwatch.c" -lX11
fi

# ---- 2. the run ---------------------------------------------------------------
RES="$HERE/results/startup-$(date +%Y%m%d-%H%M%S)"
mkdir -p "$RES"
MAP="$RES/map.tsv" CPU="$RES/cpu.tsv" ENVTSV="$RES/env.tsv"
: > "$MAP"
: > "$CPU"
: > "$ENVTSV"
LAUNCH="$HERE/startup/launch.sh"
# For extra commands given after "--": they can start a program the same way,
#   --cmd NAME 'exec "$STARTUP_LAUNCH" "$STARTUP_MAPWATCH" "$STARTUP_MAP_TSV" Orvanta PROGRAM'
export STARTUP_LAUNCH="$LAUNCH" STARTUP_MAPWATCH="$MAPWATCH" STARTUP_MAP_TSV="$MAP" STARTUP_CPU_TSV="$CPU"
export STARTUP_ENV_TSV="$ENVTSV"
q() { printf '%q' "$1"; }
ours="exec $(q "$LAUNCH") $(q "$MAPWATCH") $(q "$MAP") Orvanta $(q "$BIN")"
# As root the harness runs every WebKit peer with WebKit's sandbox off (and
# Chromium with --no-sandbox); ours-nosandbox gets the same treatment, while
# "ours" is the program exactly as shipped (bubblewrap sandbox on).
cmds=(--cmd ours "$ours")
# Start-up never waits on the session bus: the program with no bus in its
# environment (nor one in XDG_RUNTIME_DIR), and both cases again with a home
# folder that earlier starts have used (the harness makes a fresh one per run;
# its warm-up run uses this one first).
USED_HOME="$BUILD_DIR/used-home"
rm -rf "$USED_HOME"
mkdir -p "$USED_HOME"
used_home="export HOME=$(q "$USED_HOME") XDG_CONFIG_HOME=$(q "$USED_HOME/.config")"
used_home+=" XDG_CACHE_HOME=$(q "$USED_HOME/.cache") XDG_DATA_HOME=$(q "$USED_HOME/.local/share")"
# Where dbus-x11 is installed an autolaunch takes seconds (3.2 s each seen on
# first starts); this machine may not have it, so the no-bus runs find a
# dbus-launch that takes as long and fails, first on PATH: any caller shows.
SLOW_AUTOLAUNCH="$BUILD_DIR/slow-autolaunch"
mkdir -p "$SLOW_AUTOLAUNCH"
printf '#!/bin/sh\nsleep 3.2\nexit 1\n' > "$SLOW_AUTOLAUNCH/dbus-launch"
chmod +x "$SLOW_AUTOLAUNCH/dbus-launch"
no_bus="unset DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR; export PATH=$(q "$SLOW_AUTOLAUNCH"):\$PATH"
if [ "${OURS_ONLY:-0}" != 1 ]; then
cmds+=(--cmd ours-nobus "$no_bus; $ours"
       --cmd ours-usedhome "$used_home; $ours"
       --cmd ours-nobus-usedhome "$used_home; $no_bus; $ours")
fi
# The variants: other revisions or build settings, built like the main copy.
for variant in ${VARIANTS:-}; do
    vname=${variant%%=*} vdef=${variant#*=}
    vref=${vdef%%:*} vflags=${vdef#*:}
    [ "$vdef" = "$vref" ] && vflags=
    vsrc=$ROOT
    if [ -n "$vref" ]; then
        vsrc="$ROOT/build-bench-$vname-src"
        vcommit=$(git -C "$ROOT" rev-parse --verify "$vref^{commit}") || die "no revision $vref"
        # Unpacked again only for another commit, so that its build is incremental.
        if [ "$(cat "$vsrc/.bench-commit" 2>/dev/null)" != "$vcommit" ]; then
            rm -rf "$vsrc"
            mkdir -p "$vsrc"
            git -C "$ROOT" archive "$vcommit" | tar -x -C "$vsrc" || die "cannot unpack $vref"
            echo "$vcommit" > "$vsrc/.bench-commit"
        fi
    fi
    say "building variant $vname (${vref:-working tree}${vflags:+, $vflags})"
    IFS=, read -r -a vflag_list <<< "$vflags"
    vbuild="$ROOT/build-bench-$vname"
    # A build folder made from other sources is made afresh.
    if [ -f "$vbuild/CMakeCache.txt" ] &&
        ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$vsrc" "$vbuild/CMakeCache.txt"; then
        rm -rf "$vbuild"
    fi
    main_bin=$BIN
    ROOT="$vsrc" BUILD_DIR="$vbuild" bench_build ${vflag_list[@]+"${vflag_list[@]}"} || die "variant $vname did not build"
    vbin=$BIN BIN=$main_bin
    cmds+=(--cmd "$vname" "exec $(q "$LAUNCH") $(q "$MAPWATCH") $(q "$MAP") Orvanta $(q "$vbin")")
done
if [ "$(id -u)" = 0 ] && [ "${OURS_ONLY:-0}" != 1 ]; then
    cmds+=(--cmd ours-nosandbox "export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1; $ours")
fi
say "results in $RES"
# The harness builds its baseline under PB_WORK_DIR; keep it in the bench build.
( cd "$RES" && PB_PORT_FIXED=$PORT PB_WORK_DIR="$BUILD_DIR" bash "$HARNESS" \
    --peers "$PEERS" --runs "$RUNS" --out "$RES/results-peers.md" \
    --cmd-file "$HERE/startup/relay.bash" "${cmds[@]}" ${EXTRA[@]+"${EXTRA[@]}"} ) \
    2>&1 | tee "$RES/harness.log" >&2

# ---- 3. the summary --------------------------------------------------------------
[ -f "$RES/results-peers.md" ] || die "the harness wrote no report (see $RES/harness.log)"
python3 "$HERE/startup/summarize.py" "$RES/results-peers.md" "$MAP" "$RES/summary.md" chromium "$CPU" "$ENVTSV"
say "report: $RES/summary.md"
