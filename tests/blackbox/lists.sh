# The trade list through the real program: type, ADD, SAVE, close, start
# again. The restarted program's own SAVE shows what it loaded.
source "$(dirname "$0")/lib.bash"

# Places in the window, in pixels: the page starts about (9, 81) below the
# menu bar and tab strip; the controls sit at their twips / 15 on it.
HOME_TAB="30 67"
TEXT11="209 581"      # 240, 7800 twips; 5535 x 375
COMMAND14="85 613"    # ADD, 600, 8280
COMMAND25="245 613"   # SAVE, 3000, 8280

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

# File, Close.
click_at "$W" 18 12
xdotool key Down Down Return
for _ in $(seq 50); do kill -0 "$PROGRAM_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$PROGRAM_PID" 2>/dev/null && fail "File, Close did not end the program"

start_program
W=$(window_id "Orvanta - (WOW)") || fail "no main window after the restart"
open_lists_page "$W"
shot lists_after_restart
rm -f "$APP_DIR/file3.dtt"
click_at "$W" $COMMAND25
wait_for_bytes "$APP_DIR/file3.dtt" "$SAVED"
echo "PASS"
