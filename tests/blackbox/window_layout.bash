# Sourced after lib.bash: the main window's tab control and panes measured in
# screenshots and checked against the resize rule. The site's pages are
# FFF8E0, so a pane showing one is the box of that colour.
MEASURE="/usr/bin/python3 $(dirname "${BASH_SOURCE[0]}")/measure.py"
PAGE_COLOUR=FFF8E0
STATUS_BAR_H=25   # 375 twips
TAB_LEFT=8        # 120 twips from the client area's left edge

# rule W H: the sizes the rule gives for an outer size in pixels (15 twips
# each): RULE_PANE_W RULE_PANE_H RULE_TAB_W RULE_TAB_H.
rule() {
    local w=$(($1 * 15)) h=$(($2 * 15))
    to_px() { local t=$1; [ "$t" -lt 0 ] && t=0; echo $(((t + 7) / 15)); }
    if [ "$h" -gt 1500 ]; then
        RULE_PANE_W=$(to_px $((w - 650))) RULE_PANE_H=$(to_px $((h - 2150)))
        RULE_TAB_W=$(to_px $((w - 450))) RULE_TAB_H=$(to_px $((h - 1550)))
    else
        RULE_PANE_W=$(to_px "$w") RULE_PANE_H=$(to_px "$h") RULE_TAB_W=$(to_px "$w") RULE_TAB_H=$(to_px "$h")
    fi
}

# X11: the client area on the screen (CX CY CW CH) and the frame the window
# manager reports for it (FL FR FT FB; none reported, none there).
client_geometry() {
    local info
    info=$(xwininfo -id "$1")
    CX=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    CY=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    CW=$(sed -n 's/^ *Width: *//p' <<<"$info")
    CH=$(sed -n 's/^ *Height: *//p' <<<"$info")
}
frame_of() {
    local v
    v=$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
    IFS=, read -r FL FR FT FB <<<"${v:-0,0,0,0}"
}

near() { [ $(($1 - $2)) -le 1 ] && [ $(($2 - $1)) -le 1 ]; }

# measure SHOT: PANE_* TAB_* ROW_* from a screenshot already taken.
measure() {
    PANE_X=0 PANE_Y=0 PANE_W=0 PANE_H=0 TAB_X=0 TAB_Y=0 TAB_W=0 TAB_H=0 ROW_X0=0 ROW_X1=0 WINDOW_Y1=0
    eval "$($MEASURE layout "$OUT/$1.png" "$PAGE_COLOUR")"
}

# x11_layout_ok SHOT: the last measure (of SHOT) against the rule, for the
# window whose client area and frame were read last. Sets WHY when it is not.
x11_layout_ok() {
    local status_top=$((CY + CH - STATUS_BAR_H))
    rule $((CW + FL + FR)) $((CH + FT + FB))
    WHY="client ${CW}x$CH frame $FL,$FR,$FT,$FB: pane ${PANE_W}x$PANE_H, tab ${TAB_W}x$TAB_H at $TAB_X,$TAB_Y;"
    WHY+=" the rule gives pane ${RULE_PANE_W}x$RULE_PANE_H, tab ${RULE_TAB_W}x$RULE_TAB_H"
    near "$PANE_W" "$RULE_PANE_W" && near "$TAB_W" "$RULE_TAB_W" && near "$TAB_X" $((CX + TAB_LEFT)) || return 1
    # The rule's sizes where they fit above the status bar; where the rule
    # makes them taller, the tab control ends at the status bar and the pane
    # inside the tab control's lower border.
    if [ $((PANE_Y + RULE_PANE_H)) -le $((status_top - 4)) ]; then
        near "$PANE_H" "$RULE_PANE_H" || return 1
    else
        [ $((PANE_Y + PANE_H)) -lt "$status_top" ] && [ $((PANE_Y + PANE_H)) -ge $((status_top - 4)) ] || return 1
    fi
    if [ $((TAB_Y + RULE_TAB_H)) -le "$status_top" ]; then
        near "$TAB_H" "$RULE_TAB_H" || return 1
    else
        [ $((TAB_Y + TAB_H)) = "$status_top" ] || return 1
    fi
    # The tab control's lower border shows: it ends there, not under the status bar.
    local side bottom
    side=$($MEASURE pixel "$OUT/$1.png" $((TAB_X + TAB_W - 1)) $((TAB_Y + TAB_H / 2)))
    bottom=$($MEASURE pixel "$OUT/$1.png" $((TAB_X + TAB_W / 2)) $((TAB_Y + TAB_H - 1)))
    WHY+="; the tab control's lower edge is $bottom, its right border $side"
    [ "$bottom" = "$side" ]
}

# check_x11_layout WID NAME: waits for the window's layout to follow the rule
# (the frame and the sizes arrive after a resize), keeping the last
# screenshot as NAME.png; fails with what it saw.
check_x11_layout() {
    laid_out() {
        client_geometry "$1"
        frame_of "$1"
        shot "$2"
        measure "$2"
        x11_layout_ok "$2"
    }
    within 30 laid_out "$1" "$2" || fail "$2: $WHY"
    echo "$2: $WHY"
}

# resize_to WID W H: sizes the client area, as a window manager or the user would.
resize_to() {
    xdotool windowsize "$1" "$2" "$3"
    sized() { client_geometry "$1"; [ "$CW $CH" = "$2 $3" ]; }
    within 30 sized "$@" || fail "the window did not become $2 x $3 (it is $CW x $CH)"
}
