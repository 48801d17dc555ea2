# The trade list through the real program: type, ADD, SAVE, close, start
# again. The restarted program's own SAVE shows what it loaded.
source "$(dirname "$0")/lib.bash"

# Places in the window, in pixels: the page starts about (9, 81) below the
# menu bar and tab strip; the controls sit at their twips / 15 on it.
HOME_TAB="30 67"
TEXT11="209 581"      # 240, 7800 twips; 5535 x 375
COMMAND14="85 613"    # ADD, 600, 8280
COMMAND15="165 613"   # DELETE, 1800, 8280
COMMAND25="245 613"   # SAVE, 3000, 8280
COMMAND28="693 613"   # the wish list's SAVE, 9720, 8280
LIST1_ROW1="63 171"   # the second row of List1 (240, 1200)

open_lists_page() {
    # Tall enough for the whole page whatever the first size.
    xdotool windowsize --sync "$1" 895 720
    sleep 0.3
    click_at "$1" $HOME_TAB
    for _ in 1 2 3 4 5; do xdotool key Right; done   # tab strip: page 5
    sleep 0.3
}

wait_for_bytes() {  # file, expected bytes (printf format)
    printf "$2" > "$APP_DIR/expected"
    for _ in $(seq 50); do
        cmp -s "$1" "$APP_DIR/expected" && return 0
        sleep 0.1
    done
    fail "$(basename "$1") holds: $(od -c "$1" 2>/dev/null | head -5)"
}

boxes() { xdotool search --onlyvisible --name '^Orvanta - \(WOW\)$' 2>/dev/null | wc -l; }
wait_boxes() {  # count of windows so titled, the main window included
    for _ in $(seq 100); do [ "$(boxes)" -eq "$1" ] && return 0; sleep 0.1; done
    fail "$2"
}

start_site
start_program
W=$(window_id "Orvanta - (WOW)") || fail "no main window"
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
click_at "$W" 18 12
xdotool key Down Down Return
wait_boxes 2 "File, Close with a change not saved asked nothing"
BOX=$(xdotool search --onlyvisible --name '^Orvanta - \(WOW\)$' | grep -vx "$W" | head -1)
xdotool windowfocus --sync "$BOX"
shot lists_close_question
xdotool key shift+Tab Return   # Close without Saving
for _ in $(seq 50); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PROGRAM_PID" 2>/dev/null && fail "File, Close did not end the program"

start_program
W=$(window_id "Orvanta - (WOW)") || fail "no main window after the restart"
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
kill "$PROGRAM_PID"; wait "$PROGRAM_PID" 2>/dev/null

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
W=$(window_id "Orvanta - (WOW)") || fail "no main window with FIFOs as list files"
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
shot lists_fifo_save
xdotool key Return   # OK
wait_boxes 1 "the message box did not close"
[ -p "$APP_DIR/file3.dtt" ] || fail "SAVE replaced the FIFO"
[ -e "$APP_DIR/.file3.dtt.0123abcd.tmp" ] && fail "what a killed save left is still there"
[ -f "$APP_DIR/.file3.dtt.0123ABCD.tmp" ] && [ -d "$APP_DIR/.file4.dtt.11111111.tmp" ] ||
    fail "files that only look like a save's were removed"

# A second launch finds the folder locked: it removes nothing, not even a
# file of a save's naming, which the running program may be writing.
printf 'being written' > "$APP_DIR/.file4.dtt.deadbeef.tmp"
DBUS_SESSION_BUS_ADDRESS=disabled: timeout 20 "$APP_DIR/orvanta" >"$OUT/second.log" 2>&1
grep -q "already running" "$OUT/second.log" || fail "the second launch ran: $(cat "$OUT/second.log")"
[ -f "$APP_DIR/.file4.dtt.deadbeef.tmp" ] || fail "a second launch removed a running program's save file"
kill "$PROGRAM_PID"; wait "$PROGRAM_PID" 2>/dev/null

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
    W=$(window_id "Orvanta - (WOW)") || fail "no main window with a 64 GB list file"
    wait_boxes 2 "no message box for the 64 GB file"
    shot lists_64g_message
    xdotool key Return   # OK
    wait_boxes 1 "the message box did not close"
    open_lists_page "$W"
    click_at "$W" $COMMAND25
    wait_boxes 2 "SAVE did not ask before replacing the 64 GB file"
    shot lists_64g_question
    xdotool key Return   # the default: Cancel
    wait_boxes 1 "the question did not close"
    sleep 0.5
    [ "$(stat -c '%s %Y %i' "$APP_DIR/file3.dtt")" = "$before" ] || fail "the 64 GB file was touched"
    kill "$PROGRAM_PID"; wait "$PROGRAM_PID" 2>/dev/null
    rm -f "$APP_DIR/file3.dtt"
fi

# Text selected in a page goes into a list from the page's menu: a double
# click selects a word of the home page's heading ("home" for the trade
# list, "page" for the wish list), and the menu's last two items are "Add to
# ITEMS to Trade" and "Add to My Wish List".
rm -f "$APP_DIR/file3.dtt" "$APP_DIR/file4.dtt"
: > "$SITE_LOG"
start_program
W=$(window_id "Orvanta - (WOW)") || fail "no main window for the page's text"
xdotool windowsize --sync "$W" 895 720
wait_request /home
sleep 1
HOME_WORD="185 128"   # "home" in "page /home", the heading of the home page
PAGE_WORD="69 128"    # "page" in it
xdotool mousemove --window "$W" $HOME_WORD click --repeat 2 --delay 80 1
sleep 0.3
xdotool mousemove --window "$W" $HOME_WORD click 3
sleep 0.5
shot lists_page_menu
xdotool key Up Up Return
sleep 0.3
xdotool mousemove --window "$W" $PAGE_WORD click --repeat 2 --delay 80 1
sleep 0.3
xdotool mousemove --window "$W" $PAGE_WORD click 3
sleep 0.5
xdotool key Up Return
sleep 0.3
open_lists_page "$W"
shot lists_page_text_added
click_at "$W" $COMMAND25
wait_for_bytes "$APP_DIR/file3.dtt" '""\r\n"home"\r\n'
click_at "$W" $COMMAND28
wait_for_bytes "$APP_DIR/file4.dtt" '""\r\n"page"\r\n'
kill "$PROGRAM_PID"; wait "$PROGRAM_PID" 2>/dev/null
echo "PASS"
