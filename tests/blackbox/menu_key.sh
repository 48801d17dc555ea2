#!/usr/bin/env bash
# The page's menu from the keyboard, under openbox, as a user met it: a line
# of a list chosen with a triple click, the pointer moved one line below it,
# then Shift+F10 (and the Menu key). The engine looks for a selection where
# it opens the menu and missed this one; the menu now offers what a right
# click on the same selection offers, Copy and both "Add to …" items, and
# "Add to My Wish List" takes the line into the wish list. The menus' items
# are read over the accessibility bus, as a screen reader would.
[ -n "${ORVANTA_OWN_BUS:-}" ] || ORVANTA_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/lib.bash" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/../support/desktops.bash"
A11Y="/usr/bin/python3 $(dirname "${BASH_SOURCE[0]}")/a11y.py"
a11y() { $A11Y "$@" || fail "over the accessibility bus: $*"; }
start_openbox || fail "openbox did not start"
start_site
start_program
W=$(window_id 'Orvanta - (WOW)') || fail "no main window"
wait_request /home
xdotool windowfocus --sync "$W"
for attempt in 1 2 3; do   # a start page's progress can replace the typed address
    xdotool key ctrl+l
    xdotool type --delay 5 "127.0.0.1:$PORT/items"
    xdotool key Return
    for _ in $(seq 30); do grep -qxF /items "$SITE_LOG" && break 2; sleep 0.1; done
done
wait_request /items
# The list's first two lines, "Élixir of Giants" and "Zebra Hide": the
# middles of the list's five bullets, the last five runs of dark rows in the
# strip of window x 44..64 below the toolbar (the heading and the line of
# text above them reach into it too), found in a screenshot, in window pixels.
eval "$(xdotool getwindowgeometry --shell "$W")"
bullet_rows() {
    convert "$OUT/items.png" -crop "20x500+$((X + 44))+$((Y + 60))" +repage -colorspace gray -threshold 40% \
        -negate -scale '1x500!' txt:- | awk -F'[,:]' 'NR > 1 && $0 !~ /#000000/ {print $2}'
}
lines=()
for _ in $(seq 50); do
    shot items
    lines=() start=-1 prev=-2
    for r in $(bullet_rows); do
        if [ "$r" -ne $((prev + 1)) ]; then [ "$start" -ge 0 ] && lines+=("$(((start + prev) / 2))"); start=$r; fi
        prev=$r
    done
    [ "$start" -ge 0 ] && lines+=("$(((start + prev) / 2))")
    [ "${#lines[@]}" -ge 5 ] && [ $((lines[-1] - lines[-5])) -gt 60 ] && break
    sleep 0.1
done
[ "${#lines[@]}" -ge 5 ] || fail "the list's five bullets did not show: at ${lines[*]:-none}"
FIRST_Y=$((60 + lines[-5])) NEXT_Y=$((60 + lines[-4]))
echo "list lines at window y $FIRST_Y and $NEXT_Y"

menu_has() {  # the pop-up menu's items include every one of the arguments
    local items
    items=$($A11Y menu-items) || fail "no menu opened"
    for wanted in "$@"; do
        grep -qxF -- "$wanted" <<<"$items" || { echo "$items" | tr '\n' ','; return 1; }
    done
}
choose_line() {
    xdotool mousemove --window "$W" 100 "$FIRST_Y" click --repeat 3 --delay 80 1
    sleep 0.3
    xdotool mousemove --window "$W" 100 "$NEXT_Y"   # one line below the selection
    sleep 0.2
}

# A right click on the line: what the keys must offer as well.
choose_line
xdotool mousemove --window "$W" 100 "$FIRST_Y" click 3
got=$(menu_has Copy "Add to ITEMS to Trade" "Add to My Wish List") || fail "the right click's menu: $got"
xdotool key Escape
# Shift+F10, the pointer off the selection.
choose_line
xdotool key shift+F10
got=$(menu_has Copy "Add to ITEMS to Trade" "Add to My Wish List") || { shot shift-f10; fail "Shift+F10's menu: $got"; }
shot shift-f10
xdotool key Up Return   # its last item: Add to My Wish List
a11y status-text '^Added “Élixir of Giants” to My Wish List$'
# The Menu key, the same.
choose_line
xdotool key Menu
got=$(menu_has Copy "Add to ITEMS to Trade" "Add to My Wish List") || { shot menu-key; fail "the Menu key's menu: $got"; }
shot menu-key
xdotool key Escape
echo PASS
