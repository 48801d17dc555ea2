#!/usr/bin/env bash
# A second launch from the same folder never runs a second program beside the
# first: with a session bus it hands over and the first window stays, also
# when both start at the same instant; without one the folder lock turns it
# away with a word on standard error, whatever stands at the lock file's name.
source "$(dirname "$0")/lib.bash"
start_site

main_windows() { xdotool search --onlyvisible --name '^Orvanta - \(WOW\)$' 2>/dev/null | wc -l; }
one_main_window() { [ "$(main_windows)" = 1 ]; }

# No session bus at all.
unset DBUS_SESSION_BUS_ADDRESS
start_program
window_id "Orvanta - (WOW)" >/dev/null || fail "main window did not appear"
timeout 60 "$APP_DIR/orvanta" >"$OUT/second.log" 2>&1
rc=$?
[ "$rc" = 0 ] || fail "second launch without a bus ended with $rc"
grep -q "already running with the lists in $APP_DIR (no session bus to hand over to)" "$OUT/second.log" ||
    fail "second launch said: $(cat "$OUT/second.log")"
runs "$PROGRAM_PID" || fail "the first program is gone"
[ "$(main_windows)" = 1 ] || fail "two main windows"
stop_process "$PROGRAM_PID"

# One lock wherever the folder is reached from: a first program refused the
# folder's lock (as a network folder's client is, here by a failure injected
# into its first flock) holds the lock file's; a second start, which could
# lock the folder, is turned away at the lock file.
second_start() {  # COMMAND LOG WHAT: a start turned away at once, or fails as soon as its window shows
    $1 >"$2" 2>&1 &
    local second=$!
    PIDS+=($second)
    for _ in $(seq 200); do
        kill -0 "$second" 2>/dev/null || break
        [ "$(main_windows)" -ge 2 ] && fail "$3: two main windows on one folder"
        sleep 0.1
    done
    wait "$second"
    grep -q "already running with the lists in $APP_DIR (no session bus" "$2" ||
        fail "$3: the second start said: $(cat "$2")"
}
if strace -o /dev/null -e inject=flock:error=EBADF:when=1 true 2>/dev/null; then
    strace -o /dev/null -e inject=flock:error=EBADF:when=1 "$APP_DIR/orvanta" >"$OUT/client.log" 2>&1 &
    tracer=$!
    PIDS+=($tracer)
    window_id "Orvanta - (WOW)" >/dev/null || fail "no window with the folder's lock refused: $(cat "$OUT/client.log")"
    client=$(pgrep -P "$tracer")
    PIDS+=($client)   # a tracer ended leaves its program running
    # It holds no lock on the folder (the injection hit that one), and says nothing of it.
    folder_inode=$(stat -c %i "$APP_DIR")
    grep -E "FLOCK +ADVISORY +WRITE +$client +[0-9a-f]+:[0-9a-f]+:$folder_inode " /proc/locks &&
        fail "the injected failure missed the folder's lock"
    grep -q "cannot lock" "$OUT/client.log" && fail "the lock file's lock was not enough: $(cat "$OUT/client.log")"
    second_start "$APP_DIR/orvanta" "$OUT/server.log" "with the folder's lock free"
    kill "$client"; wait "$tracer" 2>/dev/null
    # The other way round: the first holds both, the second is refused the folder's.
    start_program
    window_id "Orvanta - (WOW)" >/dev/null || fail "main window did not appear"
    second_start "strace -o /dev/null -e inject=flock:error=EBADF:when=1 $APP_DIR/orvanta" "$OUT/client2.log" \
        "refused the folder's lock"
    kill "$PROGRAM_PID"; wait "$PROGRAM_PID" 2>/dev/null
else
    echo "strace cannot inject a failure here: no start with the folder's lock refused"
fi

# Whatever stands at the lock file's name (a link to /dev/null, a folder,
# root's 0600 file left by a start with sudo), a second start without a bus
# is turned away. run_twice NAME PROGRAM [RUNNER...]
run_twice() {
    local name=$1 program=$2 first
    shift 2
    wait_gone "Orvanta - (WOW)"    # the run before
    "$@" "$program" >"$OUT/$name.first.log" 2>&1 &
    first=$!
    PIDS+=($first)
    window_id "Orvanta - (WOW)" >/dev/null || fail "$name: no window: $(cat "$OUT/$name.first.log")"
    timeout 60 "$@" "$program" >"$OUT/$name.second.log" 2>&1
    grep -q "already running with the lists in $(dirname "$program") (no session bus" "$OUT/$name.second.log" ||
        fail "$name: the second start said: $(cat "$OUT/$name.second.log")"
    [ "$(main_windows)" = 1 ] || fail "$name: two main windows"
    grep "cannot lock" "$OUT/$name.first.log" && fail "$name: the first program holds no lock of the folder's"
    stop_process "$first"
    echo "$name: passed"
}
LOCK=$APP_DIR/.orvanta.lock
rm -f "$LOCK"
ln -s /dev/null "$LOCK"
run_twice link-to-dev-null "$APP_DIR/orvanta"
[ "$(readlink "$LOCK")" = /dev/null ] || fail "the link at the lock's name was changed"
rm "$LOCK"; mkdir "$LOCK"
run_twice folder "$APP_DIR/orvanta"
rmdir "$LOCK"
if [ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1; then
    chmod 755 "$APP_DIR"
    COPY=$(mktemp -d "$APP_DIR/nobody.XXXXXX")
    cp "$APP_DIR/orvanta" "$APP_DIR/orvanta-webkit.so" "$APP_DIR/help.htm" "$COPY/"
    chown -R nobody "$COPY"
    install -m 600 /dev/null "$COPY/.orvanta.lock"    # root's
    # Root's own folders are not nobody's: it gets those of its home.
    run_twice roots-lock "$COPY/orvanta" setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
        env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME -u XDG_RUNTIME_DIR \
        HOME="$COPY" XAUTHORITY="${XAUTHORITY:-}"
    [ "$(stat -c %U:%a "$COPY/.orvanta.lock")" = root:600 ] || fail "root's lock was changed"
fi

# With a session bus: a later launch hands over to the first and ends; so
# does the loser of two launches at the same instant, every time. Each round
# begins once the window of the round before has gone from the display.
export -f within window_id live_window window_shown window_gone main_windows one_main_window runs stop_process
dbus-run-session -- bash -c '
    one_ended() { ! runs $a || ! runs $b; }
    for round in 1 2 3 4 5; do
        within 30 window_gone "Orvanta - (WOW)" || { echo "round $round: the window before stays" > "$2/pair.result"; exit; }
        "$1/orvanta" >"$2/pair-a.$round.log" 2>&1 & a=$!
        "$1/orvanta" >"$2/pair-b.$round.log" 2>&1 & b=$!
        within 30 one_ended
        window_id "Orvanta - (WOW)" >/dev/null || { echo "round $round: no window" > "$2/pair.result"; exit; }
        alive=0; for p in $a $b; do runs $p && alive=$((alive + 1)); done
        within 10 one_main_window
        windows=$(main_windows)
        stop_process $a $b
        if [ "$alive $windows" != "1 1" ] || grep -q "already running" "$2"/pair-?.$round.log; then
            echo "round $round: alive $alive windows $windows: $(cat "$2"/pair-?.$round.log)" > "$2/pair.result"
            exit
        fi
    done
    echo ok > "$2/pair.result"

    within 30 window_gone "Orvanta - (WOW)"
    "$1/orvanta" >/dev/null 2>&1 & first=$!
    window_id "Orvanta - (WOW)" >/dev/null
    timeout 60 "$1/orvanta" > "$2/second-bus.log" 2>&1; rc=$?
    alive=0; runs $first && alive=1
    windows=$(main_windows)
    stop_process $first
    echo "$rc $alive $windows" > "$2/second-bus.result"
' _ "$APP_DIR" "$OUT" 2>/dev/null
[ "$(cat "$OUT/pair.result")" = ok ] || fail "two launches at once: $(cat "$OUT/pair.result")"
[ "$(cat "$OUT/second-bus.result")" = "0 1 1" ] || fail "with a bus: rc alive windows = $(cat "$OUT/second-bus.result")"
grep -q "already running" "$OUT/second-bus.log" && fail "with a bus the second launch should hand over, not hit the lock"
echo "second launch black-box test passed"
