#!/usr/bin/env bash
# The toolbar's pictures read as usable: black, at most 24 x 24, Stop not red.
# Find in page and zoom in the real program, with the keys a person uses:
# Ctrl+F and typing give the match count ("1 of 8"), Enter and Shift+Enter
# step, Esc closes the bar, a tab switch closes it and changes nothing else;
# Ctrl+plus, Ctrl+minus, Ctrl+0 and Ctrl+wheel zoom the page, measured on
# screen. Without a window manager, then under openbox. The counts are read
# over the accessibility bus, as a screen reader would.
[ -n "${ORVANTA_OWN_BUS:-}" ] || ORVANTA_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/lib.bash" "$@"
A11Y="/usr/bin/python3 $(dirname "${BASH_SOURCE[0]}")/a11y.py"
MAIN='Orvanta - (WOW)'

# Window geometry of $1 into X, Y, WIDTH, HEIGHT.
geometry() { eval "$(xdotool getwindowgeometry --shell "$1")"; }

# The side of the page's 100 x 100 red square on screen, in pixels.
red_square() {
    shot "$1"
    convert "$OUT/$1.png" -fill black -fuzz 10% +opaque "#ff0000" -trim -format "%w" info: 2>/dev/null
}

expect_square() {  # $1 shot name, $2 expected side in pixels (100 at 100 %)
    local side=""
    for _ in $(seq 20); do
        side=$(red_square "$1")
        [ "${side:-0}" -ge $(($2 - 1)) ] && [ "${side:-0}" -le $(($2 + 1)) ] && return 0
        sleep 0.1
    done
    fail "$1: the red square is $side pixels, not $2"
}

# Pixels of the screenshot within 10 % of colour $2.
pixels_of() { convert "$OUT/$1.png" -fuzz 10% -fill white +opaque "$2" -fill black -opaque "$2" -format "%[fx:round(w*h*(1-mean))]" info:; }

# Back, Forward, Stop, Refresh and Print in screenshot $1, each cut out where
# the accessibility bus says it is.
check_toolbar() {
    local name x y w h dark
    for name in Back Forward Stop Refresh Print; do
        read -r x y w h < <($A11Y extents "push button" "$name") || fail "no $name button"
        [ "$w x $h" = "41 x 25" ] || fail "the $name button is $w x $h"
        convert "$OUT/$1.png" -crop "${w}x$h+$x+$y" +repage "$OUT/$1-$name.png"
        dark=$(convert "$OUT/$1-$name.png" -colorspace gray -format "%[fx:minima]" info:)
        [ "$(echo "$dark < 0.1" | bc)" = 1 ] || fail "$1: the $name picture is pale (darkest $dark)"
        read -r w h < <(convert "$OUT/$1-$name.png" -colorspace gray -threshold 30% -negate -trim -format "%w %h" info:)
        [ "$w" -ge 12 ] && [ "$w" -le 24 ] && [ "$h" -ge 12 ] && [ "$h" -le 24 ] ||
            fail "$1: the $name picture is $w x $h"
    done
    [ "$(pixels_of "$1-Stop" 'rgb(220,0,0)')" = 0 ] || fail "$1: Stop is red"
}

START_PAGES=("/home" "/index.php?ref=2530&cPath=145&affiliate_banner_id=2"
             "/index.php?ref=30&cPath=0&affiliate_banner_id=2" "/track?to=mysupersales"
             "/affiliate/idevaffiliate.php?id=175")

# Types the price page's address and sends it ($1 names the shots). While
# the start pages load, their progress puts the current pane's address into
# the box (as designed), which can replace the typed text: then type again.
open_prices() {
    local p attempt
    for p in "${START_PAGES[@]}"; do wait_request "$p"; done
    for attempt in 1 2 3; do
        xdotool key ctrl+l
        xdotool type --delay 5 "127.0.0.1:$PORT/prices"
        xdotool key Return
        for _ in $(seq 30); do
            grep -qxF /prices "$SITE_LOG" && break 2
            sleep 0.1
        done
    done
    wait_request "/prices"
    expect_square "$1-loaded" 100
}

start_site
start_program
WID=$(window_id "$MAIN") || fail "main window did not appear"
xdotool windowfocus --sync "$WID"
open_prices plain
check_toolbar plain-loaded

# Typing searches as you type; Enter, Shift+Enter step and wrap.
xdotool key ctrl+f
$A11Y find-bar-shown yes
xdotool type --delay 40 "argent"
$A11Y find-result '^1 of 8$' >/dev/null
xdotool key Return Return
$A11Y find-result '^3 of 8$' >/dev/null
shot find-3-of-8
[ "$(pixels_of find-3-of-8 'rgb(255,150,50)')" -gt 100 ] || fail "the selected match is not marked orange"
[ "$(pixels_of find-3-of-8 'rgb(255,255,0)')" -gt 500 ] || fail "the other matches are not marked"
xdotool key shift+Return shift+Return shift+Return
$A11Y find-result '^8 of 8$' >/dev/null
xdotool type "x"
$A11Y find-result '^Not found$' >/dev/null
xdotool key BackSpace
$A11Y find-result '^1 of 8$' >/dev/null
# Esc in the bar closes it, and the page shows no marks any more.
xdotool key Escape
$A11Y find-bar-shown no
shot find-closed
[ "$(pixels_of find-closed 'rgb(255,255,0)')" -lt 50 ] || fail "the matches stay marked after Esc"

# A tab switch closes the bar; the toolbar (address box) and the status bar stay as they were.
xdotool key ctrl+f
$A11Y find-result '^1 of 8$' >/dev/null
geometry "$WID"
shot switch-before
xdotool key ctrl+Page_Down
$A11Y find-bar-shown no
sleep 0.3
shot switch-after
strip() { convert "$OUT/$1.png" -crop "${WIDTH}x$3+0+$2" +repage "$OUT/$1-$4.png"; }
strip switch-before 25 26 toolbar; strip switch-after 25 26 toolbar
strip switch-before $((HEIGHT - 25)) 25 status; strip switch-after $((HEIGHT - 25)) 25 status
for part in toolbar status; do
    [ "$(compare -metric AE "$OUT/switch-before-$part.png" "$OUT/switch-after-$part.png" null: 2>&1)" = 0 ] ||
        fail "the $part changed with the tab switch"
done
xdotool key ctrl+Page_Up

# Zoom: keys and Ctrl+wheel over the page, 110 -> 125 -> 110 -> 125 -> 110 -> 100.
xdotool key ctrl+plus
expect_square zoom-110 110
xdotool key ctrl+equal
expect_square zoom-125 125
xdotool key ctrl+minus
expect_square zoom-back-110 110
xdotool mousemove --window "$WID" 500 400 keydown ctrl click 4 keyup ctrl
expect_square wheel-125 125
xdotool keydown ctrl click 5 keyup ctrl
expect_square wheel-110 110
xdotool key ctrl+0
expect_square zoom-100 100
# Each tab keeps its own level: Home at 90 %, SwagVault zoomed in meanwhile.
xdotool key ctrl+minus
expect_square zoom-90 90
xdotool key ctrl+Page_Down ctrl+plus ctrl+plus ctrl+Page_Up
$A11Y find-bar-shown no  # a round trip over the bus: the keys have been handled
expect_square zoom-still-90 90
kill "$PROGRAM_PID"
wait "$PROGRAM_PID" 2>/dev/null

# Under a window manager: the bar lies inside the window, over the page.
openbox >/dev/null 2>&1 &
PIDS+=($!)
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done
: > "$SITE_LOG"
start_program
WID=$(window_id "$MAIN") || fail "main window did not appear under openbox"
xdotool windowactivate --sync "$WID"
open_prices openbox
check_toolbar openbox-loaded
xdotool key ctrl+f
xdotool type --delay 40 "argent"
$A11Y find-result '^1 of 8$' >/dev/null
$A11Y find-bar-inside || fail "the find bar is not inside the window under openbox"
shot openbox-find
xdotool key Escape ctrl+plus ctrl+plus
expect_square openbox-zoom-125 125
echo PASS
