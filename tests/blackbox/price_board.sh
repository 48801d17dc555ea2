#!/usr/bin/env bash
# The price board in the real program, with the keys and clicks a buyer
# uses: the four shops searched for a realm, "Compare prices" opens the board
# above the find bar with one line per price read from the four pages (four
# layouts, dollars and euros, a cheaper row the page does not show left
# out), cheapest per 1,000 g first; Enter and a double click on a line show
# that shop's tab with the row's match selected; Ctrl+C copies the board as
# tab-separated text; Esc closes it; open at a close, it opens again for the
# same text at the next start, and a program ended from outside writes
# nothing; last texts that cannot be read are said on the status bar, and
# never saved over. The lines are read over the accessibility bus as a table reader
# reads them, the copy from the clipboard.
[ -n "${ORVANTA_OWN_BUS:-}" ] || ORVANTA_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/lib.bash" "$@"
HERE=$(dirname "${BASH_SOURCE[0]}")
a11y() { /usr/bin/python3 "$HERE/a11y.py" "$@" || fail "a11y.py $*"; }
shops() { /usr/bin/python3 "$HERE/shops_a11y.py" "$@" || fail "shops_a11y.py $*"; }
board() { /usr/bin/python3 "$HERE/board_a11y.py" "$@" || fail "board_a11y.py $*"; }
MAIN='Orvanta - (WOW)'

start_site board_server.py

# The columns Shop, Price, Per 1,000 g and Best of the board's $1 lines ("Row"
# and "Amount" are the rows' own texts), in the order shown.
priced_lines() { board lines "$1" | cut -f1,4,5,6; }
WANT=$(printf '%s\n' "Shop	Price	Per 1,000 g	Best" \
    "MySuperSales	\$104.99	\$10.50	cheapest" \
    "SwagVault	\$113.34	\$11.33	" \
    "EGRICH	\$57.50	\$11.50	cheapest" \
    "SwagVault	\$118.00	\$11.80	" \
    "SwagVault	\$11.99	\$11.99	cheapest" \
    "SwagVault	\$12.49	\$12.49	" \
    "BroGame	99,50 €	9,95 €	cheapest")
clipboard() {
    /usr/bin/python3 -c 'import gi; gi.require_version("Gtk", "3.0"); from gi.repository import Gtk
import sys; sys.stdout.write(Gtk.Clipboard.get_default(__import__("gi.repository.Gdk", fromlist=["Gdk"]).Display.get_default()).wait_for_text() or "")'
}

start_program
WID=$(window_id "$MAIN") || fail "main window did not appear"
xdotool windowfocus --sync "$WID"
wait_start_pages

# The realm in all four shops, then "Compare prices": the board, filled.
xdotool key ctrl+shift+f
a11y find-bar-shown yes
xdotool type --delay 30 "amberwatch"
shops buttons "SwagVault 2" "EGRICH 1" "MySuperSales 1" "BroGame 1"
read -r x y w h < <(/usr/bin/python3 "$HERE/a11y.py" extents "toggle button" "Compare prices") ||
    fail "no Compare prices button"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
got=$(priced_lines 7)
[ "$got" = "$WANT" ] || fail "the board reads"$'\n'"$got"$'\n'"instead of"$'\n'"$WANT"
board freshness '^SwagVault [0-9][0-9]:[0-9][0-9] · EGRICH [0-9:]{5} · MySuperSales [0-9:]{5} · BroGame [0-9:]{5}$'
board placed
shot board

# "Amount wanted": one line more per shop, the cheapest way to buy it, first.
read -r x y w h < <(/usr/bin/python3 "$HERE/a11y.py" extents "text" "Amount wanted") || fail "no Amount wanted"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
xdotool type --delay 30 "20000"
mix=$(board lines 11 | sed -n 2p | cut -f1-4)
[ "$mix" = "MySuperSales	cheapest way to buy 20,000 g	20,000 g	\$209.98" ] || fail "the first mix line: $mix"
xdotool key ctrl+a BackSpace
priced_lines 7 >/dev/null

# "Read all four again": the four pages loaded anew, and read again.
: > "$SITE_LOG"
read -r x y w h < <(/usr/bin/python3 "$HERE/a11y.py" extents "push button" "Read all four again") ||
    fail "no Read all four again"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
for p in "${START_PAGES[@]:1}"; do    # the four shops'
    wait_request "$p"
done
grep -qx /home "$SITE_LOG" && fail "Read all four again loaded Home too"
got=$(priced_lines 7)
[ "$got" = "$WANT" ] || fail "read again, the board reads"$'\n'"$got"
board freshness '^SwagVault [0-9:]{5} · EGRICH [0-9:]{5} · MySuperSales [0-9:]{5} · BroGame [0-9:]{5}$'
# The lines take the keys again.
read -r x y w h < <(/usr/bin/python3 "$HERE/board_a11y.py" cell 0 0) || fail "no first line"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1

# Enter on the fourth line (SwagVault's second row): its tab, the row's match.
xdotool key Home Down Down Down Return
shops tab SwagVault
a11y find-result '^2 of 2$' >/dev/null
board shown yes
shot board-swagvault
# A double click on the third (EGRICH's row), its second press held: the
# tab comes to the front once the button is let go, so that no part of the
# click reaches the page that comes to the front under the pointer.
read -r x y w h < <(/usr/bin/python3 "$HERE/board_a11y.py" cell 2 0) || fail "no third line"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1 mousedown 1
board shown yes
shops tab SwagVault
xdotool mouseup 1
shops tab EGRICH
a11y find-result '^1 of 1$' >/dev/null

# Ctrl+C: the board as a spreadsheet takes it, headings first.
xdotool key ctrl+c
copied=""
for _ in $(seq 50); do
    copied=$(clipboard | cut -f1,4,5,6)
    [ "$copied" = "$WANT" ] && break
    sleep 0.1
done
[ "$copied" = "$WANT" ] || fail "Ctrl+C copied"$'\n'"$copied"
[ "$(clipboard | head -1)" = "Shop	Row	Amount	Price	Per 1,000 g	Best" ] || fail "the copy's headings: $(clipboard | head -1)"

# Esc in the board closes it; the four shops' find stays.
xdotool key Escape
board shown no
a11y find-bar-shown yes

# Open as the window closes (File, Close): open again at the next start, for
# the same text.
xdotool key ctrl+shift+p
board shown yes
click_at "$WID" 18 12   # File, Close
xdotool key Down Down Return
wait_ended "$PROGRAM_PID" 30 || fail "File, Close did not end the program"
[ -s "$APP_DIR/board.dtt" ] || fail "the board open at the close was not kept"
cp "$APP_DIR/board.dtt" "$APP_DIR/board.kept"
: > "$SITE_LOG"
start_program
WID=$(window_id "$MAIN") || fail "main window did not appear after the restart"
wait_start_pages
got=$(priced_lines 7)
[ "$got" = "$WANT" ] || fail "after the restart the board reads"$'\n'"$got"
shops buttons "SwagVault 2" "EGRICH 1" "MySuperSales 1" "BroGame 1"
shot board-after-restart

# Ended from outside (SIGTERM) with the board closed: nothing is written,
# and the next start opens it again as the last close left it.
xdotool key Escape
board shown no
runs "$PROGRAM_PID" || fail "the program ended before SIGTERM"
stop_process "$PROGRAM_PID"   # SIGTERM
cmp -s "$APP_DIR/board.dtt" "$APP_DIR/board.kept" ||
    fail "SIGTERM wrote board.dtt: $(od -c "$APP_DIR/board.dtt" | head -2)"

# The last texts behind a loop of links: the find bar, once shown, says so
# on the status bar (once the pages have loaded); the board works for this
# run, and the links are left as they were. The board closed at the last close, so that it does not
# open with the start's pages.
: > "$APP_DIR/board.dtt"
rm -f "$APP_DIR/recent.dtt"
ln -s recent.loop "$APP_DIR/recent.dtt"
ln -s recent.dtt "$APP_DIR/recent.loop"
start_program
WID=$(window_id "$MAIN") || fail "main window did not appear with the loop of links"
xdotool windowfocus --sync "$WID"
wait_start_pages
xdotool mousemove --window "$WID" 400 12   # over the menu bar: no link's address on the status bar
xdotool key ctrl+shift+f
a11y find-bar-shown yes
xdotool type --delay 30 "amberwatch"
shops buttons "SwagVault 2" "EGRICH 1" "MySuperSales 1" "BroGame 1"
# Said once the pages have loaded, if the find bar came before.
a11y status-text '^The list of recent texts could not be read from .*/recent\.dtt: Too many levels of symbolic links; it is not saved over\.$' >/dev/null
shot recent-texts-loop
xdotool key ctrl+shift+p
got=$(priced_lines 7)
[ "$got" = "$WANT" ] || fail "with the loop of links the board reads"$'\n'"$got"
click_at "$WID" 18 12   # File, Close
xdotool key Down Down Return
wait_ended "$PROGRAM_PID" 30 || fail "File, Close did not end the program"
[ "$(readlink "$APP_DIR/recent.dtt")" = recent.loop ] && [ "$(readlink "$APP_DIR/recent.loop")" = recent.dtt ] ||
    fail "the loop of links was replaced: $(ls -l "$APP_DIR" | grep recent)"
[ "$(cat "$APP_DIR/board.dtt")" = $'"amberwatch"\r' ] || fail "the board's state was not kept: $(od -c "$APP_DIR/board.dtt" | head -2)"
[ -z "$(complaints 'WARNING|CRITICAL')" ] || fail "warnings: $(complaints 'WARNING|CRITICAL')"
echo PASS
