#!/usr/bin/env bash
# The folders the engine's sandbox makes per web process (.flatpak/webkit-*,
# in $XDG_RUNTIME_DIR, or ~/.cache/.flatpak without one) do not pile up:
# the program removes its own at exit and, at start, those of runs that are
# gone; a running program's folders and links stay. The runtime and home
# folders are the test's own, never the machine's.
source "$(dirname "$0")/lib.bash"
start_site
unset DBUS_SESSION_BUS_ADDRESS

# A pid that no process can have (above the machine's highest: one that ran
# and ended may be another's again within seconds), and one that runs.
GONE=$(( $(cat /proc/sys/kernel/pid_max) + 1 ))
sleep 300 & LIVE=$!
PIDS+=($LIVE)
OUTSIDE=$APP_DIR/outside
mkdir -p "$OUTSIDE/webkit-target"
echo keep > "$OUTSIDE/webkit-target/bwrapinfo.json"

# run_once FOLDERS: FOLDERS is where the engine's .flatpak goes for this run.
run_once() {
    local flatpak=$1/.flatpak name
    mkdir -p "$flatpak/webkit-$GONE-1" "$flatpak/webkit-$LIVE-1"
    echo '{}' > "$flatpak/webkit-$GONE-1/bwrapinfo.json"
    echo '{}' > "$flatpak/webkit-$LIVE-1/bwrapinfo.json"
    ln -sfn "$OUTSIDE/webkit-target" "$flatpak/webkit-$GONE-2"
    : > "$SITE_LOG"
    start_program
    W=$(window_id "Orvanta - (WOW)") || fail "main window did not appear: $(cat "$OUT/program.log")"
    wait_request /home
    ours_made() { compgen -G "$flatpak/webkit-$PROGRAM_PID-*" >/dev/null; }
    within 30 ours_made || fail "no sandbox folders of this run in $flatpak: $(ls -A "$flatpak")"
    # Removed a little after the start, out of the way of the first pages.
    gone_removed() { [ ! -e "$flatpak/webkit-$GONE-1" ]; }
    within 30 gone_removed || fail "the folder of a run that is gone was kept"
    [ -e "$flatpak/webkit-$LIVE-1/bwrapinfo.json" ] || fail "the folder of a running program was removed"
    choose_menu_item "$W" 19 2 2    # File > Close
    wait_ended "$PROGRAM_PID" 30 || fail "File, Close did not end the program"
    for name in "$flatpak"/webkit-"$PROGRAM_PID"-*; do
        [ -e "$name" ] && fail "left behind at exit: $name"
    done
    [ -e "$flatpak/webkit-$LIVE-1/bwrapinfo.json" ] || fail "the folder of a running program was removed at exit"
    [ -L "$flatpak/webkit-$GONE-2" ] || fail "a link named like a sandbox folder was removed"
    [ "$(cat "$OUTSIDE/webkit-target/bwrapinfo.json")" = keep ] || fail "a link was followed"
    rm -rf "$flatpak/webkit-$LIVE-1" "$flatpak/webkit-$GONE-2"
}

# With a runtime folder of its own.
export HOME=$APP_DIR/home
mkdir -p "$HOME"
export XDG_RUNTIME_DIR=$APP_DIR/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
run_once "$XDG_RUNTIME_DIR"
echo "runtime folder: passed"
# Without one: the engine uses ~/.cache.
unset XDG_RUNTIME_DIR XDG_CACHE_HOME
run_once "$HOME/.cache"
echo "cache folder: passed"
echo "sandbox leftovers black-box test passed"
