# Help > Help Page and About Us in the real program, driven with the mouse and
# keys under Xvfb (no window manager): both windows open, once each; Escape
# closes the About box; the program outlives its main window while the help
# window is open and ends with the last window; File > Close ends everything.
source "$(dirname "${BASH_SOURCE[0]}")/lib.bash" "$@"
[ -n "${DISPLAY:-}" ] || fail "no display"

MAIN='Orvanta - (WOW)' HELP='Help Page' ABOUT='About Orvanta - (WOW)'
# Menu-bar entries, in the main window: File, Help, About Us.
FILE_X=19 HELP_X=62 ABOUT_X=122 MENU_Y=12

# Visible windows with this exact title.
count_windows() {
    local re
    re=$(printf '%s' "$1" | sed 's/[][\.*^$()+?{}|]/\\&/g')
    xdotool search --onlyvisible --name "^$re\$" 2>/dev/null | wc -l
}

wait_gone() {
    for _ in $(seq 100); do
        [ "$(count_windows "$1")" = 0 ] && return 0
        sleep 0.1
    done
    fail "window '$1' is still open"
}

wait_exit() {
    for _ in $(seq 100); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    fail "the program is still running"
}

# Clicks a menu-bar entry of window $1 at x $2, then item $3 (1-based) of the
# $4 items of the drop-down that opens: a window of its own, found as the
# one that was not there before the click.
choose_menu_item() {
    local before after w menu=""
    before=$(xdotool search --onlyvisible --name '' 2>/dev/null | sort)
    click_at "$1" "$2" "$MENU_Y"
    for _ in $(seq 50); do
        after=$(xdotool search --onlyvisible --name '' 2>/dev/null | sort)
        for w in $(comm -13 <(echo "$before") <(echo "$after")); do
            eval "$(xdotool getwindowgeometry --shell "$w")"
            [ "$WIDTH" -gt 20 ] && menu=$w && break 2
        done
        sleep 0.1
    done
    [ -n "$menu" ] || fail "no drop-down opened at x $2"
    eval "$(xdotool getwindowgeometry --shell "$menu")"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT * (2 * $3 - 1) / (2 * $4))) click 1
}

# As a window manager's close button: send WM_DELETE_WINDOW to window $1.
close_window() {
    /usr/bin/python3 - "$1" <<'EOF'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = x.XCloseDisplay.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

display = x.XOpenDisplay(None)
window = int(sys.argv[1])
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = window
event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x.XFlush(display)
x.XCloseDisplay(display)
EOF
}

pixel() { convert "$OUT/$1.png" -format "%[pixel:p{$2,$3}]" info:; }

start_site
start_program
main=$(window_id "$MAIN") || fail "main window did not open"

# Help > Help Page.
choose_menu_item "$main" "$HELP_X" 1 1
help=$(window_id "$HELP") || fail "Help Page did not open"
eval "$(xdotool getwindowgeometry --shell "$help")"
[ "$WIDTH x $HEIGHT" = "781 x 643" ] || fail "help window is $WIDTH x $HEIGHT"
# Without a window manager every window opens at 0,0 over the menu bar: move it aside.
xdotool windowmove "$help" 499 381

# About Us: one click on the menu-bar entry opens the box.
click_at "$main" "$ABOUT_X" "$MENU_Y"
about=$(window_id "$ABOUT") || fail "About Us did not open the About box"
# Centred on the main window, whose middle lies under the help window now.
eval "$(xdotool getwindowgeometry --shell "$main")"
MAIN_MID="$((X + WIDTH / 2)),$((Y + HEIGHT / 2))"
eval "$(xdotool getwindowgeometry --shell "$about")"
[ "$WIDTH x $HEIGHT" = "382 x 257" ] || fail "About box is $WIDTH x $HEIGHT"
centred_on() {  # X0,Y0 X1,Y1: at most a pixel apart
    local dx=$((${1%,*} - ${2%,*})) dy=$((${1#*,} - ${2#*,}))
    [ "${dx#-}" -le 1 ] && [ "${dy#-}" -le 1 ]
}
centred_on "$((X + WIDTH / 2)),$((Y + HEIGHT / 2))" "$MAIN_MID" ||
    fail "About box at $X,$Y, not centred on the main window (its middle $MAIN_MID)"

# Both chosen again: still one of each.
choose_menu_item "$main" "$HELP_X" 1 1
click_at "$main" "$ABOUT_X" "$MENU_Y"
sleep 0.5
[ "$(count_windows "$HELP")" = 1 ] || fail "more than one help window"
[ "$(count_windows "$ABOUT")" = 1 ] || fail "more than one About box"
[ "$(window_id "$HELP")" = "$help" ] || fail "the help window was replaced"

sleep 1   # let the help page paint
shot help_about
# The help page's own background shows in the help window, not the engine's error page:
# beside its column of text (720 px from 24 px in), whatever the text says.
[ "$(pixel help_about $((499 + 755)) $((381 + 600)))" = "srgb(255,253,246)" ] ||
    fail "help.htm not shown: $(pixel help_about $((499 + 755)) $((381 + 600)))"

# Escape closes the About box; the help window stays.
xdotool windowfocus --sync "$about"
xdotool key Escape
wait_gone "$ABOUT"
[ "$(count_windows "$HELP")" = 1 ] || fail "the help window closed with the About box"
shot after_escape
# Where the box stood, the main window's page shows again (the site's background).
[ "$(pixel after_escape 300 250)" = "srgb(255,248,224)" ] ||
    fail "the main window did not repaint where the box was: $(pixel after_escape 300 250)"

# Closing the main window leaves the help window open and the program running.
close_window "$main"
wait_gone "$MAIN"
sleep 0.5
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended with its main window"
[ "$(count_windows "$HELP")" = 1 ] || fail "the help window closed with the main window"
# ... until its last window closes.
close_window "$help"
wait_exit "$PROGRAM_PID"

# File > Close with both open ends the program at once.
start_program
main=$(window_id "$MAIN") || fail "main window did not open again"
choose_menu_item "$main" "$HELP_X" 1 1
help=$(window_id "$HELP") || fail "Help Page did not open"
xdotool windowmove "$help" 499 381
click_at "$main" "$ABOUT_X" "$MENU_Y"
window_id "$ABOUT" >/dev/null || fail "About Us did not open the About box"
choose_menu_item "$main" "$FILE_X" 2 2
wait_exit "$PROGRAM_PID"
for title in "$MAIN" "$HELP" "$ABOUT"; do
    [ "$(count_windows "$title")" = 0 ] || fail "'$title' outlived File > Close"
done
echo "PASS"
