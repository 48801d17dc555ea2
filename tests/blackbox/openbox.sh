#!/usr/bin/env bash
# The real program under a window manager, openbox (its own, on this script's
# display). The frame it reports goes into the resize rule, at first show and
# after resizes. The About box is a fixed dialog of the main window, over its
# middle: the hints the program sets,
# and what openbox then offers (no maximize, no resize); its maximize button,
# which openbox still draws, does nothing. Where openbox keeps minimize, a
# minimized About box goes and comes back with the main window, a minimized
# help window comes back with its menu entry.
source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/window_layout.bash"
source "$(dirname "$0")/../support/desktops.bash"
start_openbox || fail "openbox did not start"
start_site
start_program
MAIN='Orvanta - (WOW)' HELP='Help Page' ABOUT='About Orvanta - (WOW)'
main=$(window_id "$MAIN") || fail "main window did not appear"
wait_request "/home"

# The frame arrives once openbox has decorated the window: a title bar, borders.
has_title_bar() { frame_of "$1"; [ "$FT" -gt 0 ]; }
within 30 has_title_bar "$main"
[ "$FT" -gt "$FB" ] || fail "no title bar in the frame openbox reports: $FL,$FR,$FT,$FB"
check_x11_layout "$main" first-show
for size in "1000 733" "1200 900"; do
    set -- $size
    resize_to "$main" "$1" "$2"
    check_x11_layout "$main" "resized-$1x$2"
done

# Title-bar buttons, from the frame's right edge (openbox's default theme and
# layout): close, maximize, minimize.
title_button() {   # WID close|maximize|minimize: clicks it
    local off
    case $2 in close) off=9 ;; maximize) off=25 ;; minimize) off=41 ;; esac
    client_geometry "$1"
    frame_of "$1"
    xdotool mousemove $((CX + CW + FR - 1 - off)) $((CY - FT / 2)) click 1
}
state() { xprop -id "$1" _NET_WM_STATE; }
shown_normally() {   # mapped, not minimized
    xwininfo -id "$1" | grep -q 'Map State: IsViewable' && ! state "$1" | grep -q _NET_WM_STATE_HIDDEN
}
wait_for() {   # wait_for WHAT COMMAND...
    local what=$1
    shift
    within 30 "$@" || fail "$what"
}
maximized() { state "$1" | grep -q _NET_WM_STATE_MAXIMIZED; }

# The main window's maximize button is where this script looks for it.
title_button "$main" maximize
wait_for "the main window's maximize button did not maximize it" maximized "$main"
title_button "$main" maximize
wait_for "the main window did not come back from maximized" eval '! maximized "$main"'

# About Us: the hints the program sets on the box.
click_at "$main" 116 12
about=$(window_id "$ABOUT") || fail "About Us did not open the About box"
# What openbox makes of the box is there once it manages it: its frame and actions.
managed() { xprop -id "$1" _NET_WM_ALLOWED_ACTIONS | grep -q ' = ' && has_title_bar "$1"; }
within 30 managed "$about" || fail "openbox did not take the About box on"
wait_steady about-box
hints=$(xprop -id "$about" _MOTIF_WM_HINTS _NET_WM_WINDOW_TYPE WM_NORMAL_HINTS _NET_WM_ALLOWED_ACTIONS _NET_WM_STATE)
echo "$hints" > "$OUT/about-box-hints.txt"
# Motif: functions move and close, decorations border, title and menu.
grep -q '_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x24, 0x1a,' <<<"$hints" || fail "About box Motif hints: $hints"
grep -q '_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG$' <<<"$hints" || fail "About box is no dialog: $hints"
grep -q 'program specified minimum size: 382 by 257' <<<"$hints" &&
    grep -q 'program specified maximum size: 382 by 257' <<<"$hints" || fail "About box size can change: $hints"
grep -q _NET_WM_STATE_SKIP_TASKBAR <<<"$hints" || fail "About box has a taskbar button: $hints"
# What openbox makes of them: no maximize, no resize; moving and closing.
actions=$(grep _NET_WM_ALLOWED_ACTIONS <<<"$hints")
for no in _NET_WM_ACTION_MAXIMIZE_HORZ _NET_WM_ACTION_MAXIMIZE_VERT _NET_WM_ACTION_RESIZE; do
    grep -q "$no" <<<"$actions" && fail "openbox offers $no for the About box: $actions"
done
for yes in _NET_WM_ACTION_MOVE _NET_WM_ACTION_CLOSE; do
    grep -q "$yes" <<<"$actions" || fail "openbox does not offer $yes for the About box: $actions"
done
# Over the middle of the main window (client areas), kept above it.
client_geometry "$main"
main_mid_x=$((CX + CW / 2)) main_mid_y=$((CY + CH / 2))
client_geometry "$about"
[ "$CW x $CH" = "382 x 257" ] || fail "About box is $CW x $CH"
near $((CX + CW / 2)) "$main_mid_x" && near $((CY + CH / 2)) "$main_mid_y" ||
    fail "About box at $CX,$CY, not centred on the main window (its middle $main_mid_x,$main_mid_y)"
xprop -id "$about" WM_TRANSIENT_FOR | grep -q "window id # $(printf '0x%x' "$main")\$" ||
    fail "the About box is not the main window's: $(xprop -id "$about" WM_TRANSIENT_FOR)"
# The maximize button openbox draws (greyed) for the box does nothing.
before="$CX $CY $CW $CH"
title_button "$about" maximize
# Openbox takes what comes in turn: once it has made the main window active
# at a later request, it has done whatever it does with that click.
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
xdotool windowactivate "$main"
wait_for "openbox did not make the main window active" active_is "$main"
client_geometry "$about"
maximized "$about" && fail "the About box maximized"
[ "$CX $CY $CW $CH" = "$before" ] || fail "the About box changed from $before to $CX $CY $CW $CH"

# Minimized with its title-bar button, it takes the main window along (a
# dialog goes with its window); the main window brought back, as from a
# taskbar, brings it back too; About Us then finds the same box.
grep -q _NET_WM_ACTION_MINIMIZE <<<"$actions" || fail "openbox no longer keeps minimize: update this test"
title_button "$about" minimize
wait_for "the About box did not minimize" eval '! shown_normally "$about"'
wait_for "the main window stayed when its About box was minimized" eval '! shown_normally "$main"'
xdotool windowactivate "$main"
wait_for "the main window did not come back" shown_normally "$main"
wait_for "the About box did not come back with the main window" shown_normally "$about"
click_at "$main" 116 12
# The program takes its clicks in turn: once the Help menu has opened at a
# later click, About Us has been carried out.
before=$(shown_windows)
click_at "$main" 62 12
wait_new_window "$before" || fail "the Help menu did not open"
xdotool key Escape
wait_window_closed "$NEW_WINDOW"
[ "$(xdotool search --onlyvisible --name '^About Orvanta - \(WOW\)$' | wc -l)" = 1 ] || fail "About Us made a second box"
[ "$(window_id "$ABOUT")" = "$about" ] || fail "About Us made a second box"
xdotool windowfocus --sync "$about" key Escape
wait_for "Escape did not close the About box" eval '! window_shown "$ABOUT"'

# Help > Help Page: a sizable window without maximize (Motif: all but maximize).
choose_menu_item "$main" 62 1 1    # Help, Help Page
help=$(window_id "$HELP") || fail "Help Page did not open"
hints=$(xprop -id "$help" _MOTIF_WM_HINTS _NET_WM_WINDOW_TYPE)
grep -q '_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = 0x3, 0x11, 0x41,' <<<"$hints" || fail "help window Motif hints: $hints"
grep -q '_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_NORMAL$' <<<"$hints" || fail "help window type: $hints"
wait_steady help-window
title_button "$help" minimize
wait_for "the help window did not minimize" eval '! shown_normally "$help"'
choose_menu_item "$main" 62 1 1    # Help, Help Page
wait_for "Help Page did not bring the minimized help window back" shown_normally "$help"
[ "$(xdotool search --onlyvisible --name '^Help Page$' | wc -l)" = 1 ] || fail "Help Page made a second window"
# Drawn again, past openbox's restore animation: the help page's own background.
help_drawn() {
    client_geometry "$help"
    shot help-back
    [ "$($MEASURE pixel "$OUT/help-back.png" $((CX + 600)) $((CY + 30)))" = FFFDF6 ]
}
within 30 help_drawn
[ "$($MEASURE pixel "$OUT/help-back.png" $((CX + 600)) $((CY + 30)))" = FFFDF6 ] ||
    fail "the help window came back without its page: $CX,$CY $($MEASURE pixel "$OUT/help-back.png" $((CX + 600)) $((CY + 30)))"
echo "PASS"
