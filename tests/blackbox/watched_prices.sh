#!/usr/bin/env bash
# Watching a price in the real program, as a buyer does: the four shops
# searched for a realm, the price board opened, one line watched with the
# board's "Watch" button; in "Watched prices", "Check now" before and after
# the loopback shop changes that price, and a few times more (once with the
# row gone from the page). A notification server of the test's own, on the
# session bus the test starts, owns org.freedesktop.Notifications (where
# GLib sends an application's notifications when no org.gtk.Notifications
# is there) and records each one; a click on one brings the shop's tab. The
# program is then closed (File, Close) and started again: the watch and its
# history are still there, from the watch file.
[ -n "${ORVANTA_OWN_BUS:-}" ] || ORVANTA_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/lib.bash" "$@"
HERE=$(dirname "${BASH_SOURCE[0]}")
a11y() { /usr/bin/python3 "$HERE/a11y.py" "$@" || fail "a11y.py $*"; }
shops() { /usr/bin/python3 "$HERE/shops_a11y.py" "$@" || fail "shops_a11y.py $*"; }
board() { /usr/bin/python3 "$HERE/board_a11y.py" "$@" || fail "board_a11y.py $*"; }
watched() { /usr/bin/python3 "$HERE/watch_a11y.py" "$@" || fail "watch_a11y.py $*"; }
MAIN='Orvanta - (WOW)'
NOTES=$OUT/notifications.jsonl
: > "$NOTES"
rm -f "$NOTES.ready"

/usr/bin/python3 "$HERE/notification_server.py" "$NOTES" &
PIDS+=($!)
start_site watch_server.py
notes_ready() { [ -f "$NOTES.ready" ]; }
within 30 notes_ready || fail "the notification server did not start"

set_shop() { /usr/bin/python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$PORT/set?$1').read()"; }
# Waits until the server has recorded N notifications; prints the last one's summary and body.
notification() {
    told() { [ "$(wc -l < "$NOTES")" -ge "$1" ]; }
    within 30 told "$1"
    [ "$(wc -l < "$NOTES")" -eq "$1" ] || fail "$(wc -l < "$NOTES") notifications instead of $1: $(cat "$NOTES")"
    tail -n 1 "$NOTES" | /usr/bin/python3 -c 'import json, sys; n = json.load(sys.stdin); print(n["summary"] + "|" + n["body"])'
}
# "Check now", then waits until the round has written the watch file with
# its check: $1 checks in all.
check_now() {
    watched press "Check now"
    checked() { [ "$(grep -c '^check ' "$APP_DIR/watched-prices.txt" 2>/dev/null)" = "$1" ]; }
    within 30 checked "$1" && return 0
    fail "no round of check $1: $(cat "$APP_DIR/watched-prices.txt" 2>&1)"
}

start_program
WID=$(window_id "$MAIN") || fail "main window did not appear"
xdotool windowfocus --sync "$WID"
wait_start_pages

# The realm in all four shops, the board, and SwagVault's Horde 10,000 g line watched.
xdotool key ctrl+shift+f
a11y find-bar-shown yes
xdotool type --delay 30 "amberwatch"
xdotool key ctrl+shift+p
lines=$(board lines 16)
row=$(printf '%s\n' "$lines" | tail -n +2 | grep -n $'^SwagVault\tAmberwatch · Horde\t10,000 g\t\\$113.34\t' | cut -d: -f1)
[ -n "$row" ] || fail "no SwagVault Amberwatch Horde 10,000 g line in"$'\n'"$lines"
read -r x y w h < <(/usr/bin/python3 "$HERE/board_a11y.py" cell $((row - 1)) 1) || fail "no board line $row"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
a11y press "Watch"
a11y status-text '^Watching SwagVault: Amberwatch · Horde, 10,000 g \(\$113\.34\)'
shot board-watching
a11y press "Watched prices"
watched shown yes
WATCH_WID=$(window_id "Watched prices") || fail "no Watched prices window"
got=$(watched lines 1 | head -1)
[ "$got" = $'Shop\tRow\tAmount\tPrice\tChange\tChecked\tHistory' ] || fail "the list's headings: $got"

# The same price: checked, nothing to tell.
check_now 1
watched cell-is 0 5 '^[0-9][0-9]:[0-9][0-9]$' >/dev/null
watched cell-is 0 3 '^\$113\.34$' >/dev/null
[ ! -s "$NOTES" ] || fail "a notification for an unchanged price: $(cat "$NOTES")"

# Cheaper now: one notification, and the line says which way it went.
set_shop cents=11000
check_now 2
got=$(notification 1)
[ "$got" = "SwagVault: Amberwatch · Horde, 10,000 g|\$110.00, was \$113.34 (−2.9 %)" ] || fail "notification: $got"
grep -q '"actions": \["default", ""\]' "$NOTES" || fail "the notification has no default action: $(cat "$NOTES")"
watched cell-is 0 3 '^▼ \$110\.00$' >/dev/null
watched cell-is 0 4 '^−2\.9 %$' >/dev/null
# The board's line of the watch says so too, until the window has been seen.
got=$(board lines 16 | grep $'^SwagVault\tAmberwatch · Horde\t10,000 g\t' | cut -f4)
[ "$got" = "▼ \$113.34" ] || fail "the board's line of the watch shows the price $got"
NOTE_ID=$(tail -n 1 "$NOTES" | /usr/bin/python3 -c 'import json, sys; print(json.load(sys.stdin)["id"])')

# Dearer, then gone from the page, then back cheaper: a history of several checks.
set_shop cents=11500
check_now 3
[ "$(notification 2)" = "SwagVault: Amberwatch · Horde, 10,000 g|\$115.00, was \$110.00 (+4.5 %)" ] ||
    fail "second notification: $(tail -n 1 "$NOTES")"
set_shop gone=1
check_now 4
[ "$(notification 3)" = "SwagVault: Amberwatch · Horde, 10,000 g|not on the page any more" ] ||
    fail "third notification: $(tail -n 1 "$NOTES")"
watched cell-is 0 5 '^not on the page any more$' >/dev/null
check_now 5
notification 3 >/dev/null  # told once, when it began
set_shop gone=0
set_shop cents=10890
check_now 6
[ "$(notification 4)" = "SwagVault: Amberwatch · Horde, 10,000 g|\$108.90, was \$115.00 (−5.3 %)" ] ||
    fail "fourth notification: $(tail -n 1 "$NOTES")"
watched cell-is 0 4 '^−3\.9 %$' >/dev/null
import -window "$WATCH_WID" "$OUT/watched-prices.png"
# What a screen reader hears of the window's controls, the chart in words.
watched named "combo box" "Check every" "Check every" >/dev/null
watched named "text" "Tell me only below" "Tell me only below" >/dev/null
got=$(watched named "drawing area" "Price history")
[[ "$got" =~ ^6\ checks\ from\ [0-9:]+\ to\ [0-9:]+:\ lowest\ \$108\.90,\ highest\ \$115\.00,\ last\ \$108\.90\;\ 2\ read\ no\ price$ ]] ||
    fail "the chart in words: $got"

# A click on a notification: the main window with that shop's tab.
read -r x y w h < <(/usr/bin/python3 "$HERE/a11y.py" extents "page tab" "Home") || fail "no Home tab"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
a11y current-tab Home
gdbus call --session --dest org.freedesktop.Notifications --object-path /org/freedesktop/Notifications \
    --method org.example.TestNotifications.Click "$NOTE_ID" >/dev/null || fail "could not click the notification"
a11y current-tab SwagVault

# Activating the watch's line opens its page in its shop's tab.
a11y press "Watched prices"
: > "$SITE_LOG"
read -r x y w h < <(/usr/bin/python3 "$HERE/watch_a11y.py" cell 0 1) || fail "no watch line"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click --repeat 2 --delay 80 1
wait_request "/index.php?ref=2530&cPath=145&affiliate_banner_id=2"
a11y current-tab SwagVault

# Closed (File, Close) and started again: the watch and its history come
# back from the file.
grep -c '^check ' "$APP_DIR/watched-prices.txt" | grep -qx 6 || fail "the file holds: $(cat "$APP_DIR/watched-prices.txt")"
xdotool windowraise "$WID"
choose_menu_item "$WID" 18 2 2    # File, Close
wait_ended "$PROGRAM_PID" 30 || fail "File, Close did not end the program"
wait "$PROGRAM_PID" 2>/dev/null
start_program
WID=$(window_id "$MAIN") || fail "main window did not appear after the restart"
wait_start_pages
board shown yes   # open at the close: open again
a11y press "Watched prices"
watched shown yes
got=$(watched lines 1 | tail -n 1 | cut -f1-5)
# Seen before the close: no mark any more.
[ "$got" = $'SwagVault\tAmberwatch · Horde\t10,000 g\t$108.90\t−3.9 %' ] || fail "after the restart: $got"
WATCH_WID=$(window_id "Watched prices") || fail "no Watched prices window after the restart"
import -window "$WATCH_WID" "$OUT/watched-prices-after-restart.png"
grep -c '^check ' "$APP_DIR/watched-prices.txt" | grep -qx 6 || fail "the restart changed the history"
[ -z "$(complaints 'WARNING|CRITICAL')" ] || fail "warnings: $(complaints 'WARNING|CRITICAL')"
echo PASS
