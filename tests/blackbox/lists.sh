# The trade list through the real program: type, ADD, SAVE, close, start
# again. The restarted program's own SAVE shows what it loaded. The tab
# shown is read over the accessibility bus.
[ -n "${ORVANTA_OWN_BUS:-}" ] || ORVANTA_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
source "$(dirname "$0")/lib.bash" "$@"
A11Y_PY="$(dirname "${BASH_SOURCE[0]}")/a11y.py"
MAIN='Orvanta - (WOW)'

# Places in the window, in pixels: the page starts about (9, 81) below the
# menu bar and tab strip; the controls sit at their twips / 15 on it.
HOME_TAB="30 67"
TEXT11="209 581"      # 240, 7800 twips; 5535 x 375
COMMAND14="85 613"    # ADD, 600, 8280
COMMAND15="165 613"   # DELETE, 1800, 8280
COMMAND25="245 613"   # SAVE, 3000, 8280
COMMAND28="693 613"   # the wish list's SAVE, 9720, 8280
LIST1_ROW1="63 171"   # the second row of List1 (240, 1200)

# The whole page shown: the window tall enough for it whatever its first
# size, the tab strip's page 5 current, and drawn.
open_lists_page() {
    xdotool windowsize --sync "$1" 895 720
    click_at "$1" $HOME_TAB
    /usr/bin/python3 "$A11Y_PY" current-tab Home || fail "the Home tab did not take the click"
    for _ in 1 2 3 4 5; do xdotool key Right; done
    /usr/bin/python3 "$A11Y_PY" current-tab Trade/Wish || fail "the Trade/Wish page is not shown"
    wait_steady lists-page
}

wait_for_bytes() {  # file, expected bytes (printf format)
    printf "$2" > "$APP_DIR/expected"
    holds_expected() { cmp -s "$1" "$APP_DIR/expected"; }
    within 30 holds_expected "$1" || fail "$(basename "$1") holds: $(od -c "$1" 2>/dev/null | head -5)"
}

boxes() { xdotool search --onlyvisible --name '^Orvanta - \(WOW\)$' 2>/dev/null | wc -l; }
boxes_are() { [ "$(boxes)" -eq "$1" ]; }
wait_boxes() {  # count of windows so titled, the main window included
    within 30 boxes_are "$1" || fail "$2"
}

start_site
start_program
W=$(window_id "$MAIN") || fail "no main window"
open_lists_page "$W"
shot lists_empty

click_at "$W" $TEXT11
xdotool type --delay 20 "zebra hide"
click_at "$W" $COMMAND14
click_at "$W" $TEXT11
xdotool key ctrl+a
xdotool type --delay 20 "Gold Ore, 20"
click_at "$W" $COMMAND14
click_at "$W" $COMMAND25
# The empty entry that the missing file gave stays first.
SAVED='""\r\n"Gold Ore, 20"\r\n"zebra hide"\r\n'
wait_for_bytes "$APP_DIR/file3.dtt" "$SAVED"
[ -e "$APP_DIR/file4.dtt" ] && fail "SAVE of the trade list wrote the wish list"

# Added but not saved: gone after the restart.
click_at "$W" $TEXT11
xdotool key ctrl+a
xdotool type --delay 20 "never saved"
click_at "$W" $COMMAND14
shot lists_before_close

# File, Close: asked about the change, Close without Saving.
choose_menu_item "$W" 18 2 2
wait_boxes 2 "File, Close with a change not saved asked nothing"
wait_steady lists_close_question
answer_box "$W" shift+Tab Return   # Close without Saving
wait_ended "$PROGRAM_PID" 30 || fail "File, Close did not end the program"

start_program
W=$(window_id "$MAIN") || fail "no main window after the restart"
open_lists_page "$W"
shot lists_after_restart
rm -f "$APP_DIR/file3.dtt"
click_at "$W" $COMMAND25
wait_for_bytes "$APP_DIR/file3.dtt" "$SAVED"
# A double click on DELETE removes the one entry selected: afterwards
# nothing is selected.
click_at "$W" $LIST1_ROW1
xdotool mousemove --window "$W" $COMMAND15 click --repeat 2 --delay 100 1
click_at "$W" $COMMAND25
wait_for_bytes "$APP_DIR/file3.dtt" '""\r\n"zebra hide"\r\n'
stop_process "$PROGRAM_PID"

# A start with FIFOs for both list files: they read as missing files and are
# never opened, and the window answers; SAVE does not replace one, with the
# usual failure message. Beside them, what a killed save left (removed at
# the start) and files that only look like it (kept).
has_reader() {  # true if some process holds the FIFO open for reading
    python3 -c '
import errno, os, sys
try:
    os.close(os.open(sys.argv[1], os.O_WRONLY | os.O_NONBLOCK))
except OSError as e:
    sys.exit(1 if e.errno == errno.ENXIO else 2)
' "$1"
}
rm -f "$APP_DIR/file3.dtt" "$APP_DIR/file4.dtt"
mkfifo "$APP_DIR/file3.dtt" "$APP_DIR/file4.dtt"
printf 'half a list' > "$APP_DIR/.file3.dtt.0123abcd.tmp"
printf 'not ours' > "$APP_DIR/.file3.dtt.0123ABCD.tmp"
mkdir "$APP_DIR/.file4.dtt.11111111.tmp"
start_program
W=$(window_id "$MAIN") || fail "no main window with FIFOs as list files"
open_lists_page "$W"
click_at "$W" $TEXT11
xdotool type --delay 20 "sword"
click_at "$W" $COMMAND14
shot lists_fifo
for f in file3.dtt file4.dtt; do
    [ -p "$APP_DIR/$f" ] || fail "$f is no longer a FIFO"
    has_reader "$APP_DIR/$f" && fail "$f was opened"
done
click_at "$W" $COMMAND25
wait_boxes 2 "no message box for SAVE over a FIFO"
wait_steady lists_fifo_save
answer_box "$W" Return   # OK
wait_boxes 1 "the message box did not close"
[ -p "$APP_DIR/file3.dtt" ] || fail "SAVE replaced the FIFO"
[ -e "$APP_DIR/.file3.dtt.0123abcd.tmp" ] && fail "what a killed save left is still there"
[ -f "$APP_DIR/.file3.dtt.0123ABCD.tmp" ] && [ -d "$APP_DIR/.file4.dtt.11111111.tmp" ] ||
    fail "files that only look like a save's were removed"

# A second launch finds the folder locked: it removes nothing, not even a
# file of a save's naming, which the running program may be writing.
printf 'being written' > "$APP_DIR/.file4.dtt.deadbeef.tmp"
DBUS_SESSION_BUS_ADDRESS=disabled: timeout 60 "$APP_DIR/orvanta" >"$OUT/second.log" 2>&1
grep -q "already running" "$OUT/second.log" || fail "the second launch ran: $(cat "$OUT/second.log")"
[ -f "$APP_DIR/.file4.dtt.deadbeef.tmp" ] || fail "a second launch removed a running program's save file"
stop_process "$PROGRAM_PID"

# A start with a trade list file of 64 GB (sparse, where the file system
# allows it): the window says the file could not be read whole, SAVE asks
# before it replaces the file, and the file is never touched.
rm -f "$APP_DIR/file3.dtt" "$APP_DIR/file4.dtt"
printf '"a"\r\n' > "$APP_DIR/file3.dtt"
truncate -s 64G "$APP_DIR/file3.dtt"
if [ "$(stat -c %b "$APP_DIR/file3.dtt")" -gt 2097152 ]; then
    echo "the file system here keeps no sparse files: no 64 GB start"
    rm -f "$APP_DIR/file3.dtt"
else
    before=$(stat -c '%s %Y %i' "$APP_DIR/file3.dtt")
    start_program
    W=$(window_id "$MAIN") || fail "no main window with a 64 GB list file"
    wait_boxes 2 "no message box for the 64 GB file"
    wait_steady lists_64g_message
    answer_box "$W" Return   # OK
    wait_boxes 1 "the message box did not close"
    open_lists_page "$W"
    click_at "$W" $COMMAND25
    wait_boxes 2 "SAVE did not ask before replacing the 64 GB file"
    wait_steady lists_64g_question
    answer_box "$W" Return   # the default: Cancel
    wait_boxes 1 "the question did not close"
    # The answer is taken before the box goes: a save would have begun by now.
    [ "$(stat -c '%s %Y %i' "$APP_DIR/file3.dtt")" = "$before" ] || fail "the 64 GB file was touched"
    stop_process "$PROGRAM_PID"
    rm -f "$APP_DIR/file3.dtt"
fi

# Text selected in a page goes into a list from the page's menu: a double
# click selects a word of the home page's heading ("home" for the trade
# list, "page" for the wish list), and the menu's last two items are "Add to
# ITEMS to Trade" and "Add to My Wish List".
rm -f "$APP_DIR/file3.dtt" "$APP_DIR/file4.dtt"
: > "$SITE_LOG"
start_program
W=$(window_id "$MAIN") || fail "no main window for the page's text"
xdotool windowsize --sync "$W" 895 720
wait_request /home
wait_steady lists_home_page
HOME_WORD="185 128"   # "home" in "page /home", the heading of the home page
PAGE_WORD="69 128"    # "page" in it
# add_word WORD_PLACE KEYS...: a double click selects the word, the page's
# menu opens on it and the keys choose its item.
add_word() {
    local at=$1 before menu
    shift
    xdotool mousemove --window "$W" $at click --repeat 2 --delay 80 1
    before=$(shown_windows)
    xdotool mousemove --window "$W" $at click 3
    wait_new_window "$before" || fail "no menu on the selected word"
    menu=$NEW_WINDOW
    wait_steady lists_page_menu
    xdotool key "$@"
    wait_window_closed "$menu"
}
add_word "$HOME_WORD" Up Up Return
add_word "$PAGE_WORD" Up Return
open_lists_page "$W"
shot lists_page_text_added
click_at "$W" $COMMAND25
wait_for_bytes "$APP_DIR/file3.dtt" '""\r\n"home"\r\n'
click_at "$W" $COMMAND28
wait_for_bytes "$APP_DIR/file4.dtt" '""\r\n"page"\r\n'
stop_process "$PROGRAM_PID"
echo "PASS"
