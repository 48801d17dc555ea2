#!/usr/bin/env bash
# A page's dialog in a tab that is not on screen. The status bar's "Message
# from HOST: answer it in the box over the page" vouches for a box in the tab
# on screen only: a shop page that asks its question once its tab is left
# gets the message sign on its tab ("A message from 127.0.0.1 is waiting in
# this tab"), the status bar says in which tab it waits, and the line comes
# with the tab. Read over the accessibility bus, as a screen reader would.
[ -n "${ORVANTA_OWN_BUS:-}" ] || ORVANTA_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/lib.bash" "$@"
A11Y_PY="$(dirname "${BASH_SOURCE[0]}")/a11y.py"
a11y() { /usr/bin/python3 "$A11Y_PY" "$@" || fail "over the accessibility bus: $*"; }
MAIN='Orvanta - (WOW)'
# A click on the tab NAME, found where a screen reader finds it.
tab() {
    local x y w h
    read -r x y w h < <(a11y extents "page tab" "$1")
    xdotool mousemove "$((x + w / 2))" "$((y + h / 2))" click 1
    a11y current-tab "$1" > /dev/null
}

start_site
start_program
W=$(window_id "$MAIN") || fail "no main window"
xdotool windowsize --sync "$W" 895 720
xdotool windowfocus --sync "$W"
wait_request "/affiliate/idevaffiliate.php?id=175"
tab MySuperSales
# The typed address can be replaced by a start page's progress while they
# load: then typed again.
for attempt in 1 2 3; do
    xdotool key ctrl+l
    xdotool type --delay 5 "127.0.0.1:$PORT/asks-when-hidden"
    xdotool key Return
    for _ in $(seq 30); do grep -qxF /asks-when-hidden "$SITE_LOG" && break 2; sleep 0.1; done
done
wait_request /asks-when-hidden
a11y status-text '^Done$' > /dev/null
a11y tab-description MySuperSales ""

tab EGRICH
a11y status-text '^A message from 127\.0\.0\.1 is waiting in the MySuperSales tab$' > /dev/null
a11y tab-description MySuperSales "A message from 127.0.0.1 is waiting in this tab"
shot hidden_dialog_waiting

tab MySuperSales
a11y status-text '^Message from 127\.0\.0\.1: answer it in the box over the page$' > /dev/null
a11y tab-description MySuperSales ""
shot hidden_dialog_on_screen
# Left unanswered: the line goes with the tab.
tab Trade/Wish
a11y status-text '^A message from 127\.0\.0\.1 is waiting in the MySuperSales tab$' > /dev/null
tab MySuperSales
a11y status-text '^Message from 127\.0\.0\.1' > /dev/null
xdotool key Return    # OK
a11y status-text '^Done$' > /dev/null
a11y tab-description MySuperSales ""
echo "hidden dialog black-box test passed"
