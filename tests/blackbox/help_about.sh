# Help > Help Page and About Us in the real program, driven with the mouse and
# keys under Xvfb (no window manager): both windows open, once each; Escape
# closes the About box; the program outlives its main window while the help
# window is open and ends with the last window; File > Close ends everything.
source "$(dirname "${BASH_SOURCE[0]}")/lib.bash" "$@"
[ -n "${DISPLAY:-}" ] || fail "no display"

MAIN='Orvanta - (WOW)' HELP='Help Page' ABOUT='About Orvanta - (WOW)'
# Menu-bar entries, in the main window: File, Help, About Us.
FILE_X=19 HELP_X=62 ABOUT_X=122

# Visible windows with this exact title.
count_windows() {
    local re
    re=$(printf '%s' "$1" | sed 's/[][\.*^$()+?{}|]/\\&/g')
    xdotool search --onlyvisible --name "^$re\$" 2>/dev/null | wc -l
}
has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }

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

# Both chosen again: still one of each. Each brings its window forward
# (without a window manager, into the keyboard focus): the About box has it
# once both choices have been carried out, and a second window would be up.
choose_menu_item "$main" "$HELP_X" 1 1
within 30 has_focus "$help" || fail "Help Page did not bring the help window forward"
click_at "$main" "$ABOUT_X" "$MENU_Y"
within 30 has_focus "$about" || fail "About Us did not bring the About box forward"
[ "$(count_windows "$HELP")" = 1 ] || fail "more than one help window"
[ "$(count_windows "$ABOUT")" = 1 ] || fail "more than one About box"
[ "$(window_id "$HELP")" = "$help" ] || fail "the help window was replaced"

# The help page's own background shows in the help window, not the engine's error page:
# beside its column of text (720 px from 24 px in), whatever the text says.
wait_pixel $((499 + 755)) $((381 + 600)) FFFDF6
shot help_about

# Escape closes the About box; the help window stays.
xdotool windowfocus --sync "$about"
xdotool key Escape
wait_gone "$ABOUT"
[ "$(count_windows "$HELP")" = 1 ] || fail "the help window closed with the About box"
# Where the box stood, the main window's page shows again (the site's background).
wait_pixel 300 250 FFF8E0
shot after_escape

# Closing the main window leaves the help window open and the program running.
# The program still draws the help window where it is moved to, after the
# main window has gone: it lives on. (The spot lay outside the window before.)
close_window "$main"
wait_gone "$MAIN"
xdotool windowmove "$help" 400 300
wait_pixel $((400 + 755)) $((300 + 30)) FFFDF6
runs "$PROGRAM_PID" || fail "the program ended with its main window"
[ "$(count_windows "$HELP")" = 1 ] || fail "the help window closed with the main window"
# ... until its last window closes.
close_window "$help"
wait_ended "$PROGRAM_PID" 30 || fail "the program is still running"

# File > Close with both open ends the program at once.
start_program
main=$(window_id "$MAIN") || fail "main window did not open again"
choose_menu_item "$main" "$HELP_X" 1 1
help=$(window_id "$HELP") || fail "Help Page did not open"
xdotool windowmove "$help" 499 381
click_at "$main" "$ABOUT_X" "$MENU_Y"
window_id "$ABOUT" >/dev/null || fail "About Us did not open the About box"
choose_menu_item "$main" "$FILE_X" 2 2
wait_ended "$PROGRAM_PID" 30 || fail "the program is still running"
# The display takes the windows down once it has seen the program's end.
for title in "$MAIN" "$HELP" "$ABOUT"; do wait_gone "$title"; done
echo "PASS"
