#!/usr/bin/env bash
# The real program as a person uses it: start, region buttons, a tab, an
# address typed and sent with Enter, a shortcut, About Us, File > Close.
source "$(dirname "$0")/lib.bash"
start_site
start_program
WID=$(window_id "Orvanta - (WOW)") || fail "main window did not appear"

wait_start_pages
sleep 1
shot start

# Places in window pixels: the menu bar is about 25 px high; the toolbar and
# tab strip follow at their design places.
MENU=25
click_at "$WID" 716 $((MENU + 12))          # EU Prices
for p in "/world-of-warcraft-eur-c-386.html" "/mg/?gid=38" "/world-of-warcraft-eu-c-326.html"; do
    wait_request "$p"
done

click_at "$WID" 205 $((MENU + 44))          # the EGRICH tab
sleep 1.5                                   # let the loads settle: their progress rewrites the box
shot egrich
xdotool windowfocus --sync "$WID"
click_at "$WID" 300 $((MENU + 15))          # the address box
xdotool key ctrl+a
xdotool type --delay 5 "127.0.0.1:$PORT/typed-by-hand"
xdotool key shift+Return    # Enter with Shift navigates too
shot before-enter
wait_request "/typed-by-hand"
sleep 0.5
xdotool key F5              # Refresh
for _ in $(seq 50); do
    [ "$(grep -cxF /typed-by-hand "$SITE_LOG")" -ge 2 ] && break
    sleep 0.1
done
[ "$(grep -cxF /typed-by-hand "$SITE_LOG")" -ge 2 ] || fail "F5 did not reload the page"
sleep 1
shot typed
# Alt+Left goes back to EGRICH's EU page: the page area looks as it did before.
xdotool key alt+Left
sleep 1
shot after-back
page_area() { convert "$OUT/$1.png" -crop 800x200+20+90 +repage "$OUT/$1-page.png"; }
page_area egrich; page_area typed; page_area after-back
differs() { [ "$(compare -metric AE "$OUT/$1-page.png" "$OUT/$2-page.png" null: 2>&1)" != 0 ]; }
differs egrich typed || fail "the typed address did not change the page"
differs egrich after-back && fail "Alt+Left did not go back to the EU page"

# Ctrl+P opens the engine's print dialog; cancelling it prints nothing, says nothing.
xdotool key ctrl+p
PRINT=$(window_id "Print") || fail "Ctrl+P did not open the print dialog"
sleep 0.5
shot print-dialog
xdotool windowfocus --sync "$PRINT"
xdotool key Escape
for _ in $(seq 50); do window_shown "Print" || break; sleep 0.1; done
window_shown "Print" && fail "the print dialog did not close on Escape"

click_at "$WID" 116 12                       # About Us: one plain click
ABOUT=$(window_id "About Orvanta - (WOW)") || fail "About Us did not open the About box"
sleep 0.5
shot about
xdotool windowfocus --sync "$ABOUT"
xdotool key Escape
sleep 0.5
window_shown "About Orvanta - (WOW)" && fail "Escape did not close the About box"
# The page under the box is painted again (the site's pages are #fff8e0).
sleep 1
shot after-about
pixel=$(convert "$OUT/after-about.png" -format '%[hex:p{300,250}]' info:)
[ "${pixel:0:6}" = FFF8E0 ] || fail "the page was not repainted where the About box was: $pixel"

click_at "$WID" 18 12                        # File
sleep 0.5
shot file-menu
xdotool key Down Down Return                 # &Print, &Close
for _ in $(seq 50); do
    kill -0 "$PROGRAM_PID" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$PROGRAM_PID" 2>/dev/null && fail "File > Close did not end the program"
# Nothing complained on the way, nor while the window was taken down.
complaints=$(complaints 'WARNING|CRITICAL')
[ -z "$complaints" ] || fail "the program's log holds warnings: $complaints"
echo "main window black-box test passed"
