#!/usr/bin/env bash
# The real program under Wayland, on a headless weston of its own. GTK draws
# the title bar there itself, with a shadow round the window; the outer size
# the resize rule works from is the client area with that title bar and
# without the shadow. At first show the tab control and the pane have the
# rule's widths, and the page is not cut off at the window's right edge; the
# tab control ends at the status bar and the page inside the tab control.
# (The heights' numbers, and resizes, are checked in-process: tests/desktop.)
source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/window_layout.bash"
source "$(dirname "$0")/../support/desktops.bash"
if ! start_weston --debug; then
    echo "SKIP: weston cannot run here"
    exit 77
fi
start_site
start_program
wait_request "/home"

weston_shot() {   # NAME: the whole output, as NAME.png
    rm -f "$OUT"/wayland-screenshot-*.png
    (cd "$OUT" && timeout 10 weston-screenshooter) >/dev/null 2>&1 || fail "weston-screenshooter failed"
    mv "$OUT"/wayland-screenshot-*.png "$OUT/$1.png"
}

CLIENT_W=895   # 13425 twips
ok=
for _ in $(seq 30); do
    weston_shot first-show
    measure first-show
    W=$((ROW_X1 - ROW_X0 + 1))
    rule "$W" 1000   # the widths; the height does not enter them
    WHY="client $W wide: pane $PANE_W, tab $TAB_W at $((TAB_X - ROW_X0)); the rule gives pane $RULE_PANE_W, tab $RULE_TAB_W"
    if [ "$W" = "$CLIENT_W" ] && near "$PANE_W" "$RULE_PANE_W" && near "$TAB_W" "$RULE_TAB_W" &&
        [ $((TAB_X - ROW_X0)) = "$TAB_LEFT" ]; then
        ok=1
        break
    fi
    sleep 0.2
done
[ -n "$ok" ] || fail "first show: $WHY"
# The window's background shows right of the tab control (the rule leaves 22 px).
gap=$((ROW_X1 - (TAB_X + TAB_W - 1)))
[ "$gap" -ge 20 ] || fail "the tab control runs to the window's right edge: $gap px left"
# GTK's title bar is taller than the rule allows for: the tab control ends at
# the status bar, and the page inside it, above its lower border.
status_top=$((WINDOW_Y1 + 1 - STATUS_BAR_H))
[ $((TAB_Y + TAB_H)) -le "$status_top" ] ||
    fail "the tab control runs under the status bar: it ends at $((TAB_Y + TAB_H)), the status bar begins at $status_top"
[ $((PANE_Y + PANE_H)) -lt $((TAB_Y + TAB_H)) ] ||
    fail "the page runs out of the tab control: the page ends at $((PANE_Y + PANE_H)), the tab control at $((TAB_Y + TAB_H))"
echo "tab control ${TAB_W}x$TAB_H at $TAB_X,$TAB_Y, page ${PANE_W}x$PANE_H at $PANE_X,$PANE_Y, status bar from $status_top"
echo "PASS"
