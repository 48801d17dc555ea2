#!/usr/bin/env bash
# The toolbar's pictures read as usable: black, at most 24 x 24, Stop not red;
# Back and Forward greyed out while the page has no page that way, following
# its history through loads, Back, Forward and tab switches.
# Find in page and zoom in the real program, with the keys a person uses:
# Ctrl+F and typing give the match count ("1 of 8"), Enter and Shift+Enter
# step, Esc closes the bar, a tab switch closes it and changes nothing else;
# Ctrl+plus, Ctrl+minus, Ctrl+0 and Ctrl+wheel zoom the page, measured on
# screen, and the status bar shows the zoom while it is not 100 % (a click on
# it resets it); Ctrl+G and Ctrl+Shift+G step through the matches; Ctrl+Tab,
# Ctrl+Shift+Tab, Ctrl+Page Down and Page Up go round the tabs Home to
# Trade/Wish. Without a window manager, then under openbox. The counts and
# states are read over the accessibility bus, as a screen reader would.
# Ended by SIGTERM while a screen reader listens (as at logout), the program
# leaves no toolkit complaint in its log.
[ -n "${ORVANTA_OWN_BUS:-}" ] || ORVANTA_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/lib.bash" "$@"
# Each check over the bus ends the script at the first that fails.
A11Y_PY="$(dirname "${BASH_SOURCE[0]}")/a11y.py"
a11y_check() { /usr/bin/python3 "$A11Y_PY" "$@" || fail "over the accessibility bus: $*"; }
A11Y=a11y_check
MAIN='Orvanta - (WOW)'

# Window geometry of $1 into X, Y, WIDTH, HEIGHT.
geometry() { eval "$(xdotool getwindowgeometry --shell "$1")"; }

# The side of the page's 100 x 100 red square on screen, in pixels.
red_square() {
    shot "$1"
    convert "$OUT/$1.png" -fill black -fuzz 10% +opaque "#ff0000" -trim -format "%w" info: 2>/dev/null
}

expect_square() {  # $1 shot name, $2 expected side in pixels (100 at 100 %)
    side=""
    square_is() { side=$(red_square "$1"); [ "${side:-0}" -ge $(($2 - 1)) ] && [ "${side:-0}" -le $(($2 + 1)) ]; }
    within 30 square_is "$1" "$2" || fail "$1: the red square is $side pixels, not $2"
}

# Pixels of the screenshot within 10 % of colour $2.
pixels_of() { convert "$OUT/$1.png" -fuzz 10% -fill white +opaque "$2" -fill black -opaque "$2" -format "%[fx:round(w*h*(1-mean))]" info:; }

# Back, Forward, Stop, Refresh and Print in screenshot $1, each cut out where
# the accessibility bus says it is; the ones named after it are greyed out.
check_toolbar() {
    local shot=$1 name x y w h dark
    shift
    for name in Back Forward Stop Refresh Print; do
        read -r x y w h < <($A11Y extents "push button" "$name") || fail "no $name button"
        [ "$w x $h" = "41 x 25" ] || fail "the $name button is $w x $h"
        convert "$OUT/$shot.png" -crop "${w}x$h+$x+$y" +repage "$OUT/$shot-$name.png"
        dark=$(convert "$OUT/$shot-$name.png" -colorspace gray -format "%[fx:minima]" info:)
        if [[ " $* " == *" $name "* ]]; then
            [ "$(echo "$dark > 0.3" | bc)" = 1 ] || fail "$shot: the $name picture is not greyed out (darkest $dark)"
            continue
        fi
        [ "$(echo "$dark < 0.1" | bc)" = 1 ] || fail "$shot: the $name picture is pale (darkest $dark)"
        read -r w h < <(convert "$OUT/$shot-$name.png" -colorspace gray -threshold 30% -negate -trim -format "%w %h" info:)
        [ "$w" -ge 12 ] && [ "$w" -le 24 ] && [ "$h" -ge 12 ] && [ "$h" -le 24 ] ||
            fail "$shot: the $name picture is $w x $h"
    done
    [ "$(pixels_of "$shot-Stop" 'rgb(220,0,0)')" = 0 ] || fail "$shot: Stop is red"
}

# Types the price page's address and sends it ($1 names the shots). While
# Home's start page loads, its progress puts its address into the box (as
# designed), which can replace the typed text: the text is sent only once the
# box holds it as typed, else typed again. Text sent that a load had replaced
# went to another page, one more in Home's history than the checks expect.
open_prices() {
    local attempt address="127.0.0.1:$PORT/prices"
    wait_start_pages
    $A11Y status-text '^Done$' > /dev/null    # Home's page loaded
    for attempt in 1 2 3; do
        xdotool key ctrl+l
        xdotool type --delay 5 "$address"
        /usr/bin/python3 "$A11Y_PY" text Address "$address" 5 > /dev/null 2>&1 && break
    done
    $A11Y text Address "$address" 1
    xdotool key Return
    wait_request "/prices"
    expect_square "$1-loaded" 100
}

start_site
start_program
WID=$(window_id "$MAIN") || fail "main window did not appear"
xdotool windowfocus --sync "$WID"
open_prices plain
# Home went from /home to /prices: a page behind, none ahead.
$A11Y sensitive Back yes
$A11Y sensitive Forward no
check_toolbar plain-loaded Forward
xdotool key alt+Left
$A11Y sensitive Forward yes
$A11Y sensitive Back no
shot history-back
check_toolbar history-back Back
xdotool key alt+Right
$A11Y sensitive Back yes
$A11Y sensitive Forward no
expect_square history-forward 100
# SwagVault has shown its start page only; back on Home, Home's history shows again.
xdotool key ctrl+Page_Down
$A11Y current-tab SwagVault
$A11Y sensitive Back no
$A11Y sensitive Forward no
xdotool key ctrl+Page_Up
$A11Y current-tab Home
$A11Y sensitive Back yes

# Ctrl+Tab and Ctrl+Shift+Tab go round Home to Trade/Wish, never further.
xdotool key ctrl+shift+Tab
$A11Y current-tab Trade/Wish
xdotool key ctrl+Tab
$A11Y current-tab Home
for tab in SwagVault EGRICH MySuperSales BroGame Trade/Wish Home; do
    xdotool key ctrl+Tab
    $A11Y current-tab "$tab"
done
xdotool key ctrl+Page_Up
$A11Y current-tab Trade/Wish
xdotool key ctrl+Page_Down
$A11Y current-tab Home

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
# Ctrl+G and Ctrl+Shift+G step as Enter and Shift+Enter do.
xdotool key ctrl+g
$A11Y find-result '^2 of 8$' >/dev/null
xdotool key ctrl+shift+g ctrl+shift+g
$A11Y find-result '^8 of 8$' >/dev/null
xdotool key ctrl+g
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
$A11Y current-tab SwagVault
wait_steady switch-after
# Back and Forward left out: they follow the new page's history.
read -r stop_x _ < <($A11Y extents "push button" Stop) || fail "no Stop button"
strip() { convert "$OUT/$1.png" -crop "$(($WIDTH - $5))x$3+$5+$2" +repage "$OUT/$1-$4.png"; }
strip switch-before 25 26 toolbar "$stop_x"; strip switch-after 25 26 toolbar "$stop_x"
strip switch-before $((HEIGHT - 25)) 25 status 0; strip switch-after $((HEIGHT - 25)) 25 status 0
for part in toolbar status; do
    [ "$(compare -metric AE "$OUT/switch-before-$part.png" "$OUT/switch-after-$part.png" null: 2>&1)" = 0 ] ||
        fail "the $part changed with the tab switch"
done
xdotool key ctrl+Page_Up

# Zoom: keys and Ctrl+wheel over the page, 110 -> 125 -> 110 -> 125 -> 110 -> 100.
$A11Y zoom-sign none
xdotool key ctrl+plus
expect_square zoom-110 110
$A11Y zoom-sign "110 %"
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
$A11Y zoom-sign none
# Each tab keeps its own level, and the sign shows the tab's own: Home at
# 90 %, SwagVault zoomed in meanwhile.
xdotool key ctrl+minus
expect_square zoom-90 90
$A11Y zoom-sign "90 %"
xdotool key ctrl+Page_Down
$A11Y zoom-sign none
xdotool key ctrl+plus ctrl+plus
$A11Y zoom-sign "125 %"
xdotool key ctrl+Page_Up
$A11Y zoom-sign "90 %"
expect_square zoom-still-90 90
# A click on the sign brings the page back to 100 % and the sign goes.
read -r x y w h < <($A11Y extents "push button" "Zoom 90 %") || fail "no zoom sign"
geometry "$WID"
convert "$OUT/zoom-still-90.png" -crop "$((X + WIDTH - x + 10))x40+$((x - 10))+$((y - 8))" +repage "$OUT/zoom-sign.png"
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
expect_square zoom-sign-clicked 100
$A11Y zoom-sign none
# Ended as at logout, with a screen reader listening: the window is taken
# down without the toolkit complaining.
/usr/bin/python3 "$A11Y_PY" listen > "$OUT/listener.txt" &
LISTENER=$!
PIDS+=($LISTENER)
listening() { grep -q listening "$OUT/listener.txt"; }
within 30 listening || fail "no screen reader listening on the bus"
stop_process "$PROGRAM_PID"
stop_process "$LISTENER"
complaints=$(complaints CRITICAL)
[ -z "$complaints" ] || fail "ended by SIGTERM, the program's log holds: $complaints"

# Under a window manager: the bar lies inside the window, over the page.
source "$(dirname "${BASH_SOURCE[0]}")/../support/desktops.bash"
start_openbox || fail "openbox did not start"
: > "$SITE_LOG"
start_program
WID=$(window_id "$MAIN") || fail "main window did not appear under openbox"
xdotool windowactivate --sync "$WID"
open_prices openbox
check_toolbar openbox-loaded Forward
xdotool key ctrl+f
xdotool type --delay 40 "argent"
$A11Y find-result '^1 of 8$' >/dev/null
$A11Y find-bar-inside || fail "the find bar is not inside the window under openbox"
shot openbox-find
xdotool key Escape ctrl+plus ctrl+plus
expect_square openbox-zoom-125 125
echo PASS
