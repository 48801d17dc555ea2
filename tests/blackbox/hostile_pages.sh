#!/usr/bin/env bash
# Hostile pages in the real program, driven with the mouse and keys: a page
# whose script never ends, a page that reopens its alert forever, a page that
# sends itself to a file, a link to a file; the context menu and Print to
# File; then File > Close and SIGTERM with a looping page: no web process of
# the program outlives it. The program's home is a folder of the test's own.
# What the status bar says is read over the accessibility bus.
[ -n "${ORVANTA_OWN_BUS:-}" ] || ORVANTA_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
source "$(dirname "$0")/lib.bash" "$@"
A11Y_PY="$(dirname "${BASH_SOURCE[0]}")/a11y.py"
status_reads() { /usr/bin/python3 "$A11Y_PY" status-text "$1" >/dev/null || fail "the status bar never read $1"; }
export HOME=$APP_DIR/home XDG_CONFIG_HOME=$APP_DIR/home/.config
mkdir -p "$HOME/Downloads" "$HOME/Documents" "$XDG_CONFIG_HOME"
cat > "$XDG_CONFIG_HOME/user-dirs.dirs" <<'DIRS'
XDG_DOWNLOAD_DIR="$HOME/Downloads"
XDG_DOCUMENTS_DIR="$HOME/Documents"
DIRS
MENU=25
MAIN='Orvanta - (WOW)'

# The WebKitWebProcess processes under process $1 (its own tree only), each
# as PID:START (its start time): a number alone may be another process's by
# the time it is looked at again.
web_processes_of() {
    local d pid up exe stat
    for d in /proc/[0-9]*; do
        exe=$(readlink "$d/exe" 2>/dev/null) || continue
        [[ $exe == */WebKitWebProcess ]] || continue
        pid=${d#/proc/} up=$pid
        while [ "$up" -gt 1 ]; do
            up=$(sed 's/.*) //' "/proc/$up/stat" 2>/dev/null | cut -d' ' -f2) || break
            [ -n "$up" ] || break
            if [ "$up" = "$1" ]; then
                stat=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null) || break
                echo "$pid:$(echo "$stat" | cut -d' ' -f20)"
                break
            fi
        done
    done
}
# True while the process PID:START runs (a zombie no longer counts).
running() {
    local pid=${1%%:*} start=${1#*:} stat
    [ -n "$(readlink "/proc/$pid/exe" 2>/dev/null)" ] || return 1
    stat=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null) || return 1
    [ "$(echo "$stat" | cut -d' ' -f20)" = "$start" ]
}
count_running() { local n=0 p; for p in "$@"; do running "$p" && n=$((n + 1)); done; echo $n; }
web_process_count_is() { [ "$(web_processes_of "$PROGRAM_PID" | wc -w)" = "$1" ]; }
running_count_is() { local n=$1; shift; [ "$(count_running "$@")" = "$n" ]; }

# Types an address into the address box and sends it with Enter; the main
# window is found afresh each time, as the program may have been restarted.
go() {
    WID=$(window_id "$MAIN") || fail "no main window to type $1 into"
    xdotool windowfocus --sync "$WID"
    click_at "$WID" 300 $((MENU + 15))
    xdotool key ctrl+a
    xdotool type --delay 2 "127.0.0.1:$PORT$1"
    xdotool key Return
}
wait_file() { file_written() { [ -s "$1" ]; }; within 30 file_written "$1" || fail "$1 was not written"; }

start_site
start_program
WID=$(window_id "$MAIN") || fail "main window did not appear"
wait_start_pages
click_at "$WID" 205 $((MENU + 44))          # the EGRICH tab
wait_pixel 300 500 FFF8E0                   # its page shows

# 1. A script that never ends: Enter on a new address still loads it, within
# the engine's 3 s, and the other panes keep their web processes.
go /loop
wait_request /loop
wait_request /looping                        # its script runs from here on
within 30 web_process_count_is 5 || fail "expected five web processes, got: $(web_processes_of "$PROGRAM_PID")"
before=$(web_processes_of "$PROGRAM_PID")
go /after-loop
wait_request /after-loop
status_reads '^Done \(the page before was not responding and was stopped\)$'
# shellcheck disable=SC2086
within 30 running_count_is 4 $before || fail "not exactly the looping page's process ended: $(count_running $before) of 5 run"
shot after-loop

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
status_reads '^Download refused: evil\.sh'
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
wait_steady save-file
xdotool windowfocus --sync "$CHOOSER"
xdotool key Escape
wait_gone "Save File"
status_reads '^Download cancelled: '
[ -z "$(find "$HOME" -name '*evil*')" ] || fail "Cancel wrote the file"
click_at "$WID" 150 140
CHOOSER=$(window_id "Save File") || fail "the second click did not ask"
wait_steady save-file-again
xdotool windowfocus --sync "$CHOOSER"
xdotool key Return
wait_file "$HOME/Downloads/evil.sh"
status_reads '^Downloaded '
[ -z "$(find "$HOME" -name '*evil*' ! -path "$HOME/Downloads/evil.sh")" ] || fail "written elsewhere too"

# 5. The context menu of the link, seen in a screenshot; Escape closes it.
before=$(shown_windows)
xdotool mousemove --window "$WID" 150 140 click 3
wait_new_window "$before" || fail "a right click on the link opened no menu"
menu=$NEW_WINDOW
wait_steady link-menu
xdotool key Escape
wait_window_closed "$menu"

# 6. Print to File proposes the documents folder and the page's title.
xdotool windowfocus --sync "$WID"
xdotool key ctrl+p
PRINT=$(window_id "Print") || fail "Ctrl+P did not open the print dialog"
# "Print to File", once the dialog lists it: its row turns the selection's colour.
print_to_file_chosen() {
    eval "$(xdotool getwindowgeometry --shell "$PRINT")"
    xdotool mousemove --window "$PRINT" 80 85 click 1
    shot print-to-file
    [ "$(pixel_of print-to-file $((X + 80)) $((Y + 85)))" = 3584E4 ]
}
within 30 print_to_file_chosen || fail "Print to File could not be chosen in the print dialog"
xdotool windowfocus --sync "$PRINT"
xdotool key alt+p
wait_file "$HOME/Documents/Gold - Prices: EU.pdf"

# 7. File > Close with a looping page: its web processes end with the program.
: > "$SITE_LOG"
go /loop
wait_request /loop
wait_request /looping                        # its script runs from here on
within 30 web_process_count_is 5 || fail "expected five web processes, got: $(web_processes_of "$PROGRAM_PID")"
pids=$(web_processes_of "$PROGRAM_PID")
choose_menu_item "$WID" 18 2 2              # File > Close (after Print)
wait_ended "$PROGRAM_PID" 30 || fail "File > Close did not end the program"
# shellcheck disable=SC2086
within 10 running_count_is 0 $pids || fail "web processes outlived File > Close"

# 8. The same for SIGTERM.
: > "$SITE_LOG"
start_program
window_id "$MAIN" >/dev/null || fail "main window did not appear again"
wait_start_pages
go /loop
wait_request /loop
wait_request /looping                        # its script runs from here on
within 30 web_process_count_is 5 || fail "expected five web processes, got: $(web_processes_of "$PROGRAM_PID")"
pids=$(web_processes_of "$PROGRAM_PID")
runs "$PROGRAM_PID" || fail "the program ended before SIGTERM"
kill -TERM "$PROGRAM_PID"
wait_ended "$PROGRAM_PID" 30 || fail "SIGTERM did not end the program"
# shellcheck disable=SC2086
within 10 running_count_is 0 $pids || fail "web processes outlived SIGTERM"
echo "hostile pages black-box test passed"
