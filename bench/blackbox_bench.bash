# Sourced by the benchmarks that drive the program's black-box build
# (BUILD/tests/orvanta_blackbox) against one of the test servers of
# tests/blackbox/, on an X display and session bus of their own.
# Needs HERE, ROOT, BUILD and BENCH (the benchmark's name, as its results
# folder and its lines begin).
# Ends only what still runs of its own: a number that has ended is soon another process's.
source "$ROOT/tests/support/processes.bash"

say() { printf '[%s-bench] %s\n' "$BENCH" "$*" >&2; }
die() { say "error: $*"; exit 1; }

# Outside: builds the given targets of BUILD (with --ping first, also the
# window-answer timer shop_find/ping.c, as PING), then runs the benchmark
# again on a display and bus of its own. Inside that run: nothing.
on_own_display() {
    [ -z "${BENCH_INNER:-}" ] || return 0
    local ping="" tool
    if [ "${1:-}" = --ping ]; then
        ping=1
        shift
    fi
    for tool in Xvfb dbus-run-session ${ping:+cc xdotool}; do
        command -v "$tool" >/dev/null || die "missing: $tool"
    done
    cmake --build "$BUILD" --target "$@" -j 4 >/dev/null || die "cannot build $* in $BUILD"
    PING=""
    if [ -n "$ping" ]; then
        PING="$BUILD/shop-find-ping"
        if [ ! -x "$PING" ] || [ "$HERE/shop_find/ping.c" -nt "$PING" ]; then
            cc -O2 -Wall -o "$PING" "$HERE/shop_find/ping.c" -lX11 || die "cannot build $PING"
        fi
    fi
    exec env BENCH_INNER=1 PING="$PING" bash "$ROOT/tests/support/own_display.sh" \
        dbus-run-session -- bash "${BASH_SOURCE[-1]}" "$BUILD"
}

# The run's places: PORT (the build's first black-box port + OFFSET, unless
# GIVEN names one), RES (bench/results/BENCH-<time>), WORK (a folder of its
# own) and PIDS, which are ended, and WORK removed, when the script ends.
bench_places() {
    local offset=$1 given=${2:-} first
    first=$(sed -n 's/^ORVANTA_BLACKBOX_PORT:STRING=//p' "$BUILD/CMakeCache.txt")
    PORT=${given:-$((first + offset))}
    RES="$HERE/results/$BENCH-$(date +%Y%m%d-%H%M%S)"
    mkdir -p "$RES"
    WORK=$(mktemp -d "/tmp/orvanta-$BENCH.XXXXXX")
    PIDS=()
    trap bench_cleanup EXIT
}
bench_cleanup() {
    stop_process "${PIDS[@]}"
    rm -rf "$WORK"
}

# Starts tests/blackbox/SERVER on PORT, logging to WORK/site.log, with the
# arguments after SERVER, and waits until it answers.
start_server() {
    local server=$1
    shift
    /usr/bin/python3 "$ROOT/tests/blackbox/$server" "$PORT" "$WORK/site.log" "$@" &
    PIDS+=($!)
    for _ in $(seq 50); do
        (exec 3<>/dev/tcp/127.0.0.1/"$PORT") 2>/dev/null && return 0
        sleep 0.1
    done
    die "$server did not answer on port $PORT"
}

# Starts the program from WORK, its home there and its output in
# RES/program.log, and waits for its main window: WID, focused.
start_program() {
    cp "$BUILD/tests/orvanta_blackbox" "$WORK/orvanta"
    cp "$BUILD/tests/orvanta-webkit.so" "$WORK/"
    export HOME="$WORK" XDG_CONFIG_HOME="$WORK/.config" XDG_CACHE_HOME="$WORK/.cache" XDG_DATA_HOME="$WORK/.local"
    ORVANTA_BLACKBOX_SITE_PORT=$PORT "$WORK/orvanta" >"$RES/program.log" 2>&1 &
    PIDS+=($!)
    local title='^Orvanta - \(WOW\)$'
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$title" >/dev/null 2>&1 && break
        sleep 0.1
    done
    WID=$(xdotool search --onlyvisible --name "$title" | head -n 1)
    [ -n "$WID" ] || die "the main window did not appear"
    xdotool windowfocus --sync "$WID"
}
