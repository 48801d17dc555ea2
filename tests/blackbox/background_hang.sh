#!/usr/bin/env bash
# A shop whose page stops answering while its tab is behind another one, in
# the real program: the MySuperSales page loads, is counted by the four-shop
# find, and a few seconds later runs a script that never ends, while Home is
# in front. Within 5 s its tab's sign says "This page is not responding." (the
# tab's description over the accessibility bus, the warning on screen) and
# its count button shows "–". Its tab brought to the front shows the bar at
# once, announced as an alert; Wait takes the bar away and a page still hung
# brings it back 3 s later, the sign staying all along; Stop page ends it.
[ -n "${ORVANTA_OWN_BUS:-}" ] || ORVANTA_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/lib.bash" "$@"
HERE=$(dirname "${BASH_SOURCE[0]}")
A11Y="/usr/bin/python3 $HERE/a11y.py"
SHOPS="/usr/bin/python3 $HERE/shops_a11y.py"
a11y() { $A11Y "$@" || { shot failed; fail "a11y.py $*"; }; }
shops() { $SHOPS "$@" || fail "shops_a11y.py $*"; }
HUNG="This page is not responding."
LATE=6

start_site late_loop_server.py "$LATE"
# Seconds since the epoch of the site's first request for $1, once there is one.
asked_at() {
    for _ in $(seq 200); do
        awk -v p="$1" '$2 == p { print $1; found = 1; exit } END { exit !found }' "$SITE_LOG" && return 0
        sleep 0.05
    done
    fail "no request for $1; got: $(cut -d' ' -f2 "$SITE_LOG" | tr '\n' ' ')"
}
since() { echo "$(date +%s.%N) - $1" | bc; }

start_program
WID=$(window_id 'Orvanta - (WOW)') || fail "main window did not appear"
xdotool windowfocus --sync "$WID"
asked_at "/track?to=mysupersales" >/dev/null
xdotool key ctrl+shift+f
a11y find-bar-shown yes
xdotool type --delay 30 "argent dawn"
shops buttons "SwagVault 1" "EGRICH 1" "MySuperSales 2" "BroGame 1"
a11y tab-description MySuperSales ""
shops tab Home

# The page starts its endless script, behind its tab.
looping=$(asked_at "/looping-now")

a11y tab-description MySuperSales "$HUNG" 6
shops buttons "SwagVault 1" "EGRICH 1" "MySuperSales –" "BroGame 1"
took=$(since "$looping")
echo "sign and count $took s after the page began to loop"
[ "$(echo "$took <= 5.5" | bc)" = 1 ] || fail "the sign and the count came $took s after the page began to loop"
shot background-hang
a11y alert "$HUNG" no  # behind its tab: no bar
shops tab Home

# Its tab to the front: the bar at once, as an alert.
read -r x y w h < <($SHOPS tab-extents MySuperSales) || fail "no tab MySuperSales"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
clicked=$(date +%s.%N)
a11y alert "$HUNG" yes 2
echo "bar $(since "$clicked") s after the tab was clicked"
shot hang-bar
# Wait: the bar goes, and comes back while the page is still hung; the sign stays.
a11y press Wait
a11y alert "$HUNG" no 2
waited=$(date +%s.%N)
a11y tab-description MySuperSales "$HUNG"
a11y alert "$HUNG" yes 6
back=$(since "$waited")
echo "bar back $back s after Wait"
[ "$(echo "$back >= 2.5" | bc)" = 1 ] || fail "the bar came back $back s after Wait, before 3 s without an answer"
a11y tab-description MySuperSales "$HUNG"
# Stop page: the page is ended; its tab says so until the next load.
a11y press "Stop page"
a11y alert "$HUNG" no 3
a11y tab-description MySuperSales "The page was not responding and was stopped"
echo PASS
