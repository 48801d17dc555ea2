#!/usr/bin/env bash
# On a 1366 x 768 screen (ORVANTA_SCREEN, set by the test's definition) under
# openbox, told to put the help window's frame at 300,400, as a window
# manager's own placing can: its design size then runs 300 pixels off the
# bottom. The program moves it up so that the whole of it shows, its size
# kept; a window placed where it fits stays where it is.
source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/window_layout.bash"
source "$(dirname "$0")/../support/desktops.bash"
read -r SCREEN_W SCREEN_H < <(xdpyinfo | sed -n 's/ *dimensions: *\([0-9]*\)x\([0-9]*\) pixels.*/\1 \2/p')
[ "$SCREEN_W x $SCREEN_H" = "1366 x 768" ] || fail "the screen is $SCREEN_W x $SCREEN_H, not 1366 x 768"

# Openbox's own configuration, with a place of its choosing for the help window.
sed 's|<applications>|<applications><application title="Help Page"><position force="yes"><x>300</x><y>400</y></position></application>|' \
    /etc/xdg/openbox/rc.xml > "$APP_DIR/rc.xml"
grep -q '<y>400</y>' "$APP_DIR/rc.xml" || fail "no <applications> in openbox's rc.xml"
start_openbox "$APP_DIR/rc.xml" || fail "openbox did not start"
start_site
start_program
main=$(window_id 'Orvanta - (WOW)') || fail "main window did not appear"
wait_request "/home"

open_help() {
    choose_menu_item "$main" 62 1 1    # Help, Help Page
    help=$(window_id 'Help Page') || fail "Help Page did not open"
}
# The frame round the help window: FX FY FW FH.
help_frame() {
    client_geometry "$help"
    frame_of "$help"
    FX=$((CX - FL)) FY=$((CY - FT)) FW=$((CW + FL + FR)) FH=$((CH + FT + FB))
}
wholly_shown() {
    help_frame
    [ "$FX" -ge 0 ] && [ "$FY" -ge 0 ] && [ $((FX + FW)) -le "$SCREEN_W" ] && [ $((FY + FH)) -le "$SCREEN_H" ]
}

open_help
for _ in $(seq 50); do wholly_shown && break; sleep 0.1; done
wholly_shown || fail "the help window runs off the screen: frame $FW x $FH at $FX,$FY"
[ "$CW x $CH" = "781 x 643" ] || fail "the help window is $CW x $CH, not its design size"
[ "$FX" = 300 ] || fail "the help window was moved sideways to $FX"
[ $((FY + FH)) = "$SCREEN_H" ] || fail "the help window was moved further than it had to: frame at $FY, $FH high"
# Drawn where it now stands: the help page's own background.
for _ in $(seq 50); do
    shot help-moved-up
    [ "$($MEASURE pixel "$OUT/help-moved-up.png" $((CX + 600)) $((CY + 30)))" = FFFDF6 ] && break
    sleep 0.1
done
[ "$($MEASURE pixel "$OUT/help-moved-up.png" $((CX + 600)) $((CY + 30)))" = FFFDF6 ] ||
    fail "the moved help window does not show its page"
echo "help window frame ${FW}x$FH moved up to $FX,$FY"

# A place that fits is left alone.
xdotool windowactivate --sync "$help" key alt+F4   # openbox's Close
for _ in $(seq 50); do window_shown 'Help Page' || break; sleep 0.1; done
window_shown 'Help Page' && fail "the help window did not close"
sed -i 's|<y>400</y>|<y>60</y>|' "$APP_DIR/rc.xml"
openbox --reconfigure
sleep 0.5
open_help
sleep 1
help_frame
[ "$FX,$FY" = "300,60" ] || fail "a help window placed where it fits was moved to $FX,$FY"
echo "PASS"
