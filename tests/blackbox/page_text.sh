#!/usr/bin/env bash
# Page text into a list through the real program: a table row selected with
# the mouse goes into the wish list from the page's menu, its cells apart by
# single spaces; the status bar (read over the accessibility bus, as a
# screen reader would) says "Added “…” to My Wish List". The same row again
# is not added twice: "“…” is already in My Wish List". SAVE writes it once.
[ -n "${ORVANTA_OWN_BUS:-}" ] || ORVANTA_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/lib.bash" "$@"
A11Y_PY="$(dirname "${BASH_SOURCE[0]}")/a11y.py"
a11y() { /usr/bin/python3 "$A11Y_PY" "$@" || fail "over the accessibility bus: $*"; }
MAIN='Orvanta - (WOW)'
COMMAND28="693 613"   # the wish list's SAVE, 9720, 8280 twips

start_site
start_program
W=$(window_id "$MAIN") || fail "no main window"
xdotool windowsize --sync "$W" 895 720
xdotool windowfocus --sync "$W"
wait_start_pages
# The price table's page in Home's pane; the typed address can be replaced
# by a start page's progress while they load: then typed again.
for attempt in 1 2 3; do
    xdotool key ctrl+l
    xdotool type --delay 5 "127.0.0.1:$PORT/prices"
    xdotool key Return
    for _ in $(seq 30); do grep -qxF /prices "$SITE_LOG" && break 2; sleep 0.1; done
done
wait_request /prices
# Where the page's red square is on screen, once drawn: the table starts below it.
for _ in $(seq 50); do
    shot prices
    read -r SX SY SW < <(convert "$OUT/prices.png" -fill black -fuzz 10% +opaque "#ff0000" -trim \
        -format "%[fx:page.x] %[fx:page.y] %w" info: 2>/dev/null)
    [ "${SW:-0}" -ge 99 ] && break
    sleep 0.1
done
[ "${SW:-0}" -ge 99 ] || fail "the price page did not show"
# The first row, "Silvermoon" and "10.00": dragged over from the start of
# its first cell to the start of the next row.
ROW_Y=$((SY + 112)) NEXT_ROW_Y=$((SY + 134))
# The menu's keys go to it once it shows; the page takes the mouse in order.
add_row_to_wish_list() {
    local before menu
    xdotool mousemove $((SX + 400)) "$ROW_Y" click 1   # no selection left to drag away
    xdotool mousemove $((SX + 3)) "$ROW_Y" mousedown 1
    xdotool mousemove $((SX + 60)) "$ROW_Y"
    xdotool mousemove $((SX + 3)) "$NEXT_ROW_Y" mouseup 1
    before=$(shown_windows)
    xdotool mousemove $((SX + 30)) "$ROW_Y" click 3
    wait_new_window "$before" || fail "no page menu on the selected row"
    menu=$NEW_WINDOW
    wait_steady "$1"
    xdotool key Up Return   # the menu's last item: Add to My Wish List
    wait_window_closed "$menu"
}
add_row_to_wish_list menu_first
a11y status-text '^Added “Silvermoon 10\.00” to My Wish List$'
shot status_added
add_row_to_wish_list menu_again
a11y status-text '^“Silvermoon 10\.00” is already in My Wish List$'
shot status_already

# On the Trade/Wish page: the wish list holds the row once.
xdotool key ctrl+Page_Down ctrl+Page_Down ctrl+Page_Down ctrl+Page_Down ctrl+Page_Down
a11y current-tab Trade/Wish
click_at "$W" $COMMAND28
printf '""\r\n"Silvermoon 10.00"\r\n' > "$APP_DIR/expected"
saved() { cmp -s "$APP_DIR/file4.dtt" "$APP_DIR/expected"; }
within 30 saved || fail "file4.dtt holds: $(od -c "$APP_DIR/file4.dtt" | head -3)"
stop_process "$PROGRAM_PID"
echo "PASS"
