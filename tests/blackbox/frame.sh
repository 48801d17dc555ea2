#!/usr/bin/env bash
# The main window with no window manager: no frame and no title bar, so the
# resize rule works from the client area alone. At first show and after
# resizes the panes and the tab control have the rule's sizes, and the tab
# control's bottom edge stays above the status bar.
source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/window_layout.bash"
start_site
start_program
WID=$(window_id "Orvanta - (WOW)") || fail "main window did not appear"
wait_request "/home"

frame_of "$WID"
[ "$FL,$FR,$FT,$FB" = "0,0,0,0" ] || fail "a frame with no window manager: $FL,$FR,$FT,$FB"
check_x11_layout "$WID" first-show
[ $((TAB_Y + TAB_H)) -le $((CY + CH - STATUS_BAR_H)) ] || fail "first show: the tab control runs under the status bar"
for size in "1000 733" "1200 900" "700 450" "895 664"; do
    set -- $size
    resize_to "$WID" "$1" "$2"
    check_x11_layout "$WID" "resized-$1x$2"
    [ $((TAB_Y + TAB_H)) -le $((CY + CH - STATUS_BAR_H)) ] ||
        fail "$1 x $2: the tab control runs under the status bar"
done
echo "PASS"
