#!/usr/bin/env bash
# A second launch from the same folder never runs a second program beside the
# first: with a session bus it hands over and the first window stays; without
# one the folder lock turns it away with a word on standard error.
source "$(dirname "$0")/lib.bash"
start_site

one_more_launch() {   # runs the program again, prints how it ended
    timeout 20 "$APP_DIR/orvanta" >"$OUT/second.log" 2>&1
    echo $?
}

# No session bus.
DBUS_SESSION_BUS_ADDRESS=disabled: start_program
window_id "Orvanta - (WOW)" >/dev/null || fail "main window did not appear"
rc=$(DBUS_SESSION_BUS_ADDRESS=disabled: one_more_launch)
[ "$rc" = 0 ] || fail "second launch without a bus ended with $rc"
grep -q "already running" "$OUT/second.log" || fail "second launch said nothing: $(cat "$OUT/second.log")"
kill -0 "$PROGRAM_PID" || fail "the first program is gone"
[ "$(xdotool search --onlyvisible --name '^Orvanta - \(WOW\)$' | wc -l)" = 1 ] || fail "two main windows"
kill "$PROGRAM_PID"; wait "$PROGRAM_PID" 2>/dev/null

# With a session bus: the second launch hands over to the first and ends.
dbus-run-session -- bash -c '
    "$1/orvanta" >/dev/null 2>&1 & first=$!
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "^Orvanta - \(WOW\)\$" >/dev/null 2>&1 && break; sleep 0.1
    done
    timeout 20 "$1/orvanta" > "$2/second-bus.log" 2>&1; rc=$?
    alive=0; kill -0 $first && alive=1
    windows=$(xdotool search --onlyvisible --name "^Orvanta - \(WOW\)\$" | wc -l)
    kill $first; wait $first
    echo "$rc $alive $windows" > "$2/second-bus.result"
' _ "$APP_DIR" "$OUT"
[ "$(cat "$OUT/second-bus.result")" = "0 1 1" ] || fail "with a bus: rc alive windows = $(cat "$OUT/second-bus.result")"
grep -q "already running" "$OUT/second-bus.log" && fail "with a bus the second launch should hand over, not hit the lock"
echo "second launch black-box test passed"
