#!/usr/bin/env bash
# Hostile pages in the real program, driven with the mouse and keys: a page
# whose script never ends, a page that reopens its alert forever, a page that
# sends itself to a file, a link to a file; the context menu and Print to
# File; then File > Close and SIGTERM with a looping page: no web process of
# the program outlives it. The program's home is a folder of the test's own.
source "$(dirname "$0")/lib.bash"
export HOME=$APP_DIR/home XDG_CONFIG_HOME=$APP_DIR/home/.config
mkdir -p "$HOME/Downloads" "$HOME/Documents" "$XDG_CONFIG_HOME"
cat > "$XDG_CONFIG_HOME/user-dirs.dirs" <<'DIRS'
XDG_DOWNLOAD_DIR="$HOME/Downloads"
XDG_DOCUMENTS_DIR="$HOME/Documents"
DIRS
MENU=25

# The WebKitWebProcess processes under process $1 (its own tree only).
web_processes_of() {
    local d pid up exe
    for d in /proc/[0-9]*; do
        exe=$(readlink "$d/exe" 2>/dev/null) || continue
        [[ $exe == */WebKitWebProcess ]] || continue
        pid=${d#/proc/} up=$pid
        while [ "$up" -gt 1 ]; do
            up=$(sed 's/.*) //' "/proc/$up/stat" 2>/dev/null | cut -d' ' -f2) || break
            [ -n "$up" ] || break
            [ "$up" = "$1" ] && { echo "$pid"; break; }
        done
    done
}
running() { [ -e "/proc/$1/exe" ] && [ -n "$(readlink "/proc/$1/exe" 2>/dev/null)" ]; }
count_running() { local n=0 p; for p in "$@"; do running "$p" && n=$((n + 1)); done; echo $n; }

# Types an address into the address box and sends it with Enter.
go() {
    xdotool windowfocus --sync "$WID"
    click_at "$WID" 300 $((MENU + 15))
    xdotool key ctrl+a
    xdotool type --delay 2 "127.0.0.1:$PORT$1"
    xdotool key Return
}
# The colour at x,y of a fresh screenshot.
pixel() { shot pixel; convert "$OUT/pixel.png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6; }
# Waits until the colour at x,y is (or with "not": is no longer) $3.
wait_pixel() {
    local x=$1 y=$2 colour=$3 want=${4:-is}
    for _ in $(seq 50); do
        if [ "$want" = not ]; then [ "$(pixel "$x" "$y")" != "$colour" ] && return 0
        else [ "$(pixel "$x" "$y")" = "$colour" ] && return 0; fi
        sleep 0.1
    done
    fail "the colour at $x,$y did not become ${want/is/}$colour (it is $(pixel "$x" "$y"))"
}
wait_gone() { for _ in $(seq 50); do window_shown "$1" || return 0; sleep 0.1; done; fail "'$1' is still open"; }
wait_file() { for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.1; done; fail "$1 was not written"; }

start_site
start_program
WID=$(window_id "Orvanta - (WOW)") || fail "main window did not appear"
wait_start_pages
click_at "$WID" 205 $((MENU + 44))          # the EGRICH tab
wait_pixel 300 500 FFF8E0                   # its page shows

# 1. A script that never ends: Enter on a new address still loads it, within
# the engine's 3 s, and the other panes keep their web processes.
go /loop
wait_request /loop
sleep 0.5
before=$(web_processes_of "$PROGRAM_PID")
[ "$(echo "$before" | wc -w)" = 5 ] || fail "expected five web processes, got: $before"
go /after-loop
wait_request /after-loop
sleep 1
shot after-loop
# shellcheck disable=SC2086
[ "$(count_running $before)" = 4 ] || fail "not exactly the looping page's process ended"

# 2. An alert that comes back for ever: shown over the pane; Enter on a new
# address closes it and loads the page.
go /alerts
wait_request /alerts
wait_pixel 300 500 FFF8E0 not               # the dialog's backdrop darkens the page
shot alert
go /after-alerts
wait_request /after-alerts
wait_pixel 300 500 FFF8E0                   # the page, no dialog
shot after-alerts

# 3. A page that sends itself to a file: refused, nothing asked, nothing written.
go /sends-to-file
wait_request /evil.sh
sleep 1
window_shown "Save File" && fail "a page's own download asked where to save"
[ -z "$(find "$HOME" -name '*evil*')" ] || fail "the page's download was written: $(find "$HOME" -name '*evil*')"

# 4. A click on a link to the file asks where to save it; Escape writes
# nothing, Enter saves it in the download folder under the cleaned name.
go /links
wait_request /links
wait_pixel 150 140 8080FF                   # the link
shot links
click_at "$WID" 150 140                       # the link
CHOOSER=$(window_id "Save File") || fail "a click on a download link did not ask where to save"
sleep 0.5
shot save-file
xdotool windowfocus --sync "$CHOOSER"
xdotool key Escape
wait_gone "Save File"
sleep 0.5
[ -z "$(find "$HOME" -name '*evil*')" ] || fail "Cancel wrote the file"
click_at "$WID" 150 140
CHOOSER=$(window_id "Save File") || fail "the second click did not ask"
xdotool windowfocus --sync "$CHOOSER"
sleep 0.3
xdotool key Return
wait_file "$HOME/Downloads/evil.sh"
[ -z "$(find "$HOME" -name '*evil*' ! -path "$HOME/Downloads/evil.sh")" ] || fail "written elsewhere too"

# 5. The context menu of the link, seen in a screenshot; Escape closes it.
xdotool mousemove --window "$WID" 150 140 click 3
sleep 0.5
shot link-menu
xdotool key Escape

# 6. Print to File proposes the documents folder and the page's title.
xdotool windowfocus --sync "$WID"
xdotool key ctrl+p
PRINT=$(window_id "Print") || fail "Ctrl+P did not open the print dialog"
sleep 0.5
xdotool mousemove --window "$PRINT" 80 85 click 1   # "Print to File"
sleep 0.5
shot print-to-file
xdotool windowfocus --sync "$PRINT"
xdotool key alt+p
wait_file "$HOME/Documents/Gold - Prices: EU.pdf"

# 7. File > Close with a looping page: its web processes end with the program.
: > "$SITE_LOG"
go /loop
wait_request /loop
sleep 0.5
pids=$(web_processes_of "$PROGRAM_PID")
click_at "$WID" 18 12                        # File
sleep 0.5
xdotool key Down Down Return                 # &Print, &Close
for _ in $(seq 50); do running "$PROGRAM_PID" || break; sleep 0.1; done
running "$PROGRAM_PID" && fail "File > Close did not end the program"
for _ in $(seq 20); do [ "$(count_running $pids)" = 0 ] && break; sleep 0.1; done
[ "$(count_running $pids)" = 0 ] || fail "web processes outlived File > Close"

# 8. The same for SIGTERM.
: > "$SITE_LOG"
start_program
WID=$(window_id "Orvanta - (WOW)") || fail "main window did not appear again"
wait_start_pages
go /loop
wait_request /loop
sleep 0.5
pids=$(web_processes_of "$PROGRAM_PID")
[ -n "$pids" ] || fail "no web processes to watch"
kill -TERM "$PROGRAM_PID"
for _ in $(seq 50); do running "$PROGRAM_PID" || break; sleep 0.1; done
running "$PROGRAM_PID" && fail "SIGTERM did not end the program"
for _ in $(seq 20); do [ "$(count_running $pids)" = 0 ] && break; sleep 0.1; done
[ "$(count_running $pids)" = 0 ] || fail "web processes outlived SIGTERM"
echo "hostile pages black-box test passed"
