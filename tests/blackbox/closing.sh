#!/usr/bin/env bash
# Closing with changes not saved, through the real program under openbox:
# File, Close and the window's close key ask first ("Save the changes to ...
# before closing?"); Cancel (the default) keeps the window, Close without
# Saving ends without writing, Save writes the changed lists and ends, a
# save that fails says so and keeps the window. SIGTERM with the question
# open still ends the program and writes nothing. A logout asks the same
# through the desktop's session manager (a stand-in on this script's own
# session bus), which the program tells while its lists hold changes; the
# session's end itself ends it without asking. A logout's question never
# opens over another box, and never brings back a window the user closed.
[ -n "${ORVANTA_OWN_BUS:-}" ] || ORVANTA_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/lib.bash" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/../support/desktops.bash"
start_openbox || fail "openbox did not start"
MAIN='Orvanta - (WOW)'
TRADE_TAB_KEYS="Right Right Right Right Right"
TEXT11="209 581" COMMAND14="85 613"   # the trade list's entry box and ADD
TEXT12="641 581" COMMAND20="489 613"  # the wish list's
A11Y_PY="$(dirname "${BASH_SOURCE[0]}")/a11y.py"
SESSION_LOG=$OUT/session.log
: > "$SESSION_LOG"

/usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/session_manager.py" "$SESSION_LOG" &
PIDS+=($!)
session_ready() { grep -qx ready "$SESSION_LOG"; }
within 30 session_ready || fail "the stand-in session manager did not start"
session() {  # QueryEnd | EndSession
    gdbus call --session --dest org.gnome.SessionManager --object-path /org/gnome/SessionManager \
        --method "org.example.TestSession.$1" >/dev/null || fail "no $1 from the session manager"
}
wait_log() {  # a line the session manager logged, as a grep pattern; what for
    logged() { grep -qE "$1" "$SESSION_LOG"; }
    within 30 logged "$1" || fail "$2: the session manager saw $(tr '\n' '|' < "$SESSION_LOG")"
}

# The windows so titled other than the main window: the program's boxes.
box_ids() { xdotool search --onlyvisible --name '^Orvanta - \(WOW\)$' 2>/dev/null | grep -vx "$W"; }
wait_box() {  # waits for one box other than $1 (an id, or "none"); sets BOX
    a_box() { BOX=$(box_ids | grep -vx "$1" | head -1); [ -n "$BOX" ]; }
    within 30 a_box "$1" || fail "$2"
}
wait_no_box() {
    no_box() { [ -z "$(box_ids)" ]; }
    within 30 no_box || fail "$1"
}
# Keys in the box: Cancel has the focus, the two others stand before it.
answer() {  # cancel | discard | save
    xdotool windowactivate --sync "$BOX" 2>/dev/null
    case $1 in
        cancel) xdotool key Return ;;
        discard) xdotool key shift+Tab Return ;;
        save) xdotool key shift+Tab shift+Tab Return ;;
    esac
}
wait_end() {  # what for
    wait_ended "$PROGRAM_PID" 30 || fail "$1: the program still runs"
    wait "$PROGRAM_PID" 2>/dev/null
}
# The program answers a question over the bus, asked after what came
# before: it has carried that out and goes on.
still_runs() {
    /usr/bin/python3 "$A11Y_PY" alive >/dev/null && runs "$PROGRAM_PID" || fail "$1: the program ended"
}
no_list_files() {
    [ -e "$APP_DIR/file3.dtt" ] && fail "$1: file3.dtt was written: $(od -c "$APP_DIR/file3.dtt" | head -3)"
    [ -e "$APP_DIR/file4.dtt" ] && fail "$1: file4.dtt was written: $(od -c "$APP_DIR/file4.dtt" | head -3)"
    return 0
}
holds() {  # file, expected bytes (printf format)
    printf "$2" > "$APP_DIR/expected"
    cmp -s "$APP_DIR/$1" "$APP_DIR/expected" || fail "$1 holds: $(od -c "$APP_DIR/$1" 2>/dev/null | head -3)"
}

# A new start with the Trade/Wish page in front, the trade list (and with
# "both" the wish list) changed by ADD.
start_changed() {
    start_program
    W=$(window_id "$MAIN") || fail "no main window"
    xdotool windowsize --sync "$W" 895 720
    xdotool windowactivate --sync "$W"
    click_at "$W" 30 67
    /usr/bin/python3 "$A11Y_PY" current-tab Home >/dev/null || fail "the Home tab did not take the click"
    xdotool key $TRADE_TAB_KEYS
    /usr/bin/python3 "$A11Y_PY" current-tab Trade/Wish >/dev/null || fail "the Trade/Wish page is not shown"
    click_at "$W" $TEXT11
    xdotool type --delay 20 "sword"
    click_at "$W" $COMMAND14
    if [ "$1" = both ]; then
        click_at "$W" $TEXT12
        xdotool type --delay 20 "helm"
        click_at "$W" $COMMAND20
    fi
}
file_close() { choose_menu_item "$W" 18 2 2; }

start_site

# Nothing changed: File, Close ends at once, and a logout's question asks nothing.
start_program
W=$(window_id "$MAIN") || fail "no main window"
wait_log "^register org.example.orvanta$" "no registration"
session QueryEnd
wait_log "^response TRUE$" "no answer to the session's question"
still_runs "a logout's question with nothing to save"
[ -z "$(box_ids)" ] || fail "a box came with nothing to save"
file_close
wait_end "File, Close with nothing to save"
no_list_files "nothing to save"

# Cancel: the window stays, and nothing is written.
start_changed both
wait_log "^inhibit 1 Changes to ITEMS to Trade and My Wish List are not saved xid=[1-9]" "no logout hold"
file_close
wait_box none "File, Close with changes asked nothing"
wait_steady closing_question
answer cancel
wait_no_box "Cancel did not close the box"
still_runs "Cancel"
no_list_files "Cancel"

# The window's close key, Close without Saving: ended, nothing written.
xdotool windowactivate --sync "$W" key alt+F4
wait_box none "the close key with changes asked nothing"
answer discard
wait_end "Close without Saving"
no_list_files "Close without Saving"

# Save: both lists written as their SAVE writes them, then the end.
start_changed both
file_close
wait_box none "no question before Save"
answer save
wait_end "Save"
holds file3.dtt '""\r\n"sword"\r\n'
holds file4.dtt '""\r\n"helm"\r\n'

# A save that fails: its message, and the window stays; once the way is
# clear, Save again ends.
rm -f "$APP_DIR/file3.dtt" "$APP_DIR/file4.dtt"
start_changed trade
mkdir -p "$APP_DIR/file3.dtt/in the way"
file_close
wait_box none "no question before the failing save"
QUESTION=$BOX
answer save
wait_box "$QUESTION" "no message for the failed save"
wait_steady closing_save_failed
xdotool windowactivate --sync "$BOX" 2>/dev/null
xdotool key Return   # OK
wait_no_box "the failure message did not close"
still_runs "a failed save"
rm -rf "$APP_DIR/file3.dtt"
file_close
wait_box none "no question after the failed save"
answer save
wait_end "Save after the failed save"
holds file3.dtt '""\r\n"sword"\r\n'
[ -e "$APP_DIR/file4.dtt" ] && fail "the wish list, unchanged, was written"

# SIGTERM with the question open: the program ends, and writes nothing.
rm -f "$APP_DIR/file3.dtt"
start_changed both
file_close
wait_box none "no question before SIGTERM"
runs "$PROGRAM_PID" || fail "the program ended before SIGTERM"
kill -TERM "$PROGRAM_PID"
wait_end "SIGTERM with the question open"
no_list_files "SIGTERM"

# A logout: the session manager asks, the program asks as closing does.
# Cancel keeps it; asked again, Close without Saving ends it unwritten.
: > "$SESSION_LOG"
start_changed trade
wait_log "^inhibit 1 Changes to ITEMS to Trade are not saved" "no logout hold"
session QueryEnd
wait_box none "a logout asked nothing"
wait_log "^response TRUE$" "no answer to the session's question"
wait_steady closing_logout_question
answer cancel
wait_no_box "Cancel did not close the logout's box"
still_runs "Cancel at logout"
session QueryEnd
wait_box none "the second logout asked nothing"
answer discard
wait_end "Close without Saving at logout"
no_list_files "Close without Saving at logout"

# The session ends while the question is open: ended, nothing written.
# (Asked once the program holds the logout: before, it has nothing to ask.)
: > "$SESSION_LOG"
start_changed trade
wait_log "^inhibit 1 " "no logout hold"
session QueryEnd
wait_box none "a logout asked nothing"
session EndSession
wait_end "the session's end"
no_list_files "the session's end"

# Saved: the logout hold is let go.
: > "$SESSION_LOG"
start_changed trade
wait_log "^inhibit 1 " "no logout hold"
click_at "$W" 245 613   # the trade list's SAVE
wait_log "^uninhibit$" "the hold stayed after SAVE"
stop_process "$PROGRAM_PID"

# A logout while SAVE's question is up: no box opens over it (its answer
# could not end the program there); once it is answered, the logout's
# question comes, and Close without Saving ends without writing.
rm -f "$APP_DIR/file3.dtt" "$APP_DIR/file4.dtt"
printf '"old"\r\n' > "$APP_DIR/file3.dtt"
start_changed trade
printf '"theirs"\r\n' > "$APP_DIR/theirs" && mv "$APP_DIR/theirs" "$APP_DIR/file3.dtt"
click_at "$W" 245 613   # the trade list's SAVE: the file changed since it was read
wait_box none "SAVE asked nothing about the changed file"
SAVE_QUESTION=$BOX
: > "$SESSION_LOG"
session QueryEnd
wait_log "^response TRUE$" "no answer to the session's question"
still_runs "a logout with SAVE's question up"
for _ in $(seq 10); do  # a box, if one came, shows within a second
    [ "$(box_ids | wc -l)" -gt 1 ] && { shot closing_box_over_box; fail "a logout's box opened over SAVE's question"; }
    sleep 0.1
done
answer cancel
wait_box "$SAVE_QUESTION" "no logout question once SAVE's was answered"
answer discard
wait_end "Close without Saving after SAVE's question"
holds file3.dtt '"theirs"\r\n'

# The window closed with Close without Saving while the help window stays
# open: the logout is no longer held, and a logout brings no window back.
rm -f "$APP_DIR/file3.dtt"
: > "$SESSION_LOG"
start_changed trade
wait_log "^inhibit 1 " "no logout hold"
click_at "$W" 61 12     # Help, Help Page
xdotool key Down Return
HELP=$(window_id "Help Page") || fail "no help window"
xdotool windowactivate --sync "$W" key alt+F4
wait_box none "the close key with changes asked nothing"
answer discard
for _ in $(seq 100); do window_shown "$MAIN" || break; sleep 0.1; done
window_shown "$MAIN" && fail "the main window stayed after Close without Saving"
wait_log "^uninhibit$" "the logout is still held with the window closed"
session QueryEnd
wait_log "^response TRUE$" "no answer to the session's question"
for _ in $(seq 10); do  # a window, if one came back, shows within a second
    window_shown "$MAIN" && { shot closing_window_back; fail "a logout brought the closed window back"; }
    sleep 0.1
done
runs "$PROGRAM_PID" || fail "a logout with the main window closed: the program ended"
xdotool windowactivate --sync "$HELP" key alt+F4
wait_end "the help window closed last"
no_list_files "the window closed without saving"
echo "PASS"
