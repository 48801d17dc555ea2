#!/usr/bin/env bash
# The real program as a person uses it: start, region buttons, a tab, an
# address typed and sent with Enter, a shortcut, About Us, File > Close.
# First, from a terminal: --version and --help answer and end, with no
# display and no window.
source "$(dirname "$0")/lib.bash"
VERSION=$(sed -n 's/.*<release version="\([0-9.]*\)".*/\1/p' "$DATA_DIR/org.example.orvanta.metainfo.xml.in")
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$APP_DIR/orvanta" --version 2>&1) ||
    fail "--version ended with status $?: $answer"
[ "$answer" = "Orvanta $VERSION" ] || fail "--version said: $answer"
answer=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$APP_DIR/orvanta" --help 2>&1) ||
    fail "--help ended with status $?: $answer"
for option in "-h, --help" "--version" "--display"; do
    grep -qF -- "$option" <<<"$answer" || fail "--help does not name $option: $answer"
done
[ -z "$(ls -A "$APP_DIR" | grep -vxE 'orvanta|orvanta-webkit.so|help.htm|site.log')" ] ||
    fail "--version or --help left files: $(ls -A "$APP_DIR")"
start_site
start_program
WID=$(window_id "Orvanta - (WOW)") || fail "main window did not appear"

wait_start_pages
wait_pixel 300 250 FFF8E0    # Home's page shows
shot start

# Places in window pixels: the menu bar is about 25 px high; the toolbar and
# tab strip follow at their design places. Below the toolbar: the tabs and
# the page, where a load shows until it has ended.
MENU=25
BELOW_TOOLBAR=895x600+0+$((MENU + 27))
click_at "$WID" 716 $((MENU + 12))          # EU Prices
for p in "/world-of-warcraft-eur-c-386.html" "/mg/?gid=38" "/world-of-warcraft-eu-c-326.html"; do
    wait_request "$p"
done

# A page of the site shown (its background drawn) and at rest: its load has
# ended, and a pane between two pages, blank, is no page.
page_shown() { wait_pixel 300 250 FFF8E0; wait_steady "$1" "$BELOW_TOOLBAR"; }
click_at "$WID" 205 $((MENU + 44))          # the EGRICH tab
# Every load ended: while one runs, its progress rewrites the address box.
page_shown egrich
xdotool windowfocus --sync "$WID"
click_at "$WID" 300 $((MENU + 15))          # the address box
xdotool key ctrl+a
xdotool type --delay 5 "127.0.0.1:$PORT/typed-by-hand"
xdotool key shift+Return    # Enter with Shift navigates too
shot before-enter
wait_request "/typed-by-hand"
page_area() { convert "$OUT/$1.png" -crop 800x200+20+90 +repage "$OUT/$1-page.png"; }
# How many pixels of the two page areas differ (a count, or compare's word why not).
differs() {
    local n
    n=$(compare -metric AE "$OUT/$1-page.png" "$OUT/$2-page.png" null: 2>&1)
    [[ $n =~ ^[0-9.e+]+$ ]] || fail "cannot compare $1 with $2: $n"
    [ "$n" != 0 ]
}
page_area egrich
typed_shown() { page_shown typed-first; page_area typed-first; differs egrich typed-first; }
within 30 typed_shown || fail "the typed address did not change the page"
xdotool key F5              # Refresh
reloaded() { [ "$(grep -cxF /typed-by-hand "$SITE_LOG")" -ge 2 ]; }
within 30 reloaded || fail "F5 did not reload the page"
page_shown typed
page_area typed
differs egrich typed || fail "the typed address did not change the page"
# Alt+Left goes back to EGRICH's EU page: the page area looks as it did before.
xdotool key alt+Left
back_shown() { page_shown after-back; page_area after-back; ! differs egrich after-back; }
within 30 back_shown || fail "Alt+Left did not go back to the EU page"

# Ctrl+P opens the engine's print dialog; cancelling it prints nothing, says nothing.
xdotool key ctrl+p
PRINT=$(window_id "Print") || fail "Ctrl+P did not open the print dialog"
wait_steady print-dialog
xdotool windowfocus --sync "$PRINT"
xdotool key Escape
wait_gone "Print"

click_at "$WID" 116 12                       # About Us: one plain click
ABOUT=$(window_id "About Orvanta - (WOW)") || fail "About Us did not open the About box"
wait_steady about
xdotool windowfocus --sync "$ABOUT"
xdotool key Escape
wait_gone "About Orvanta - (WOW)"
# The page under the box is painted again (the site's pages are #fff8e0).
wait_pixel 300 250 FFF8E0
shot after-about

choose_menu_item "$WID" 18 2 2 file-menu     # File > Close (after Print)
wait_ended "$PROGRAM_PID" 30 || fail "File > Close did not end the program"
# Nothing complained on the way, nor while the window was taken down.
complaints=$(complaints 'WARNING|CRITICAL')
[ -z "$complaints" ] || fail "the program's log holds warnings: $complaints"
echo "main window black-box test passed"
