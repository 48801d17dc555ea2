#!/usr/bin/env bash
# The four shops in one look, in the real program with the keys and clicks a
# person uses. Find in all four shops: Ctrl+Shift+F from the Home tab and
# typing give one button per shop with its count; a click on a button shows
# that shop's tab with its first match; Enter and Shift+Enter step across
# the shops and wrap; US Prices counts afresh, with a shop whose page the
# server holds back showing "…" until it has loaded; a page that fails
# shows "–"; each button's tooltip says what its count means; Esc clears the
# marks in every pane, and F3 then opens no one-page search; Ctrl+F still
# finds in one page; from the Trade/Wish tab the bar lies over that page. The tabs' signs:
# a spinner beside the caption of the tab whose page
# is held back, none on the others, a warning with the status text as its
# tooltip after a failed load, gone with the next load. Counts and tab names
# are read over the accessibility bus, the signs and the tooltip from the screen.
[ -n "${ORVANTA_OWN_BUS:-}" ] || ORVANTA_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/lib.bash" "$@"
HERE=$(dirname "${BASH_SOURCE[0]}")
A11Y="/usr/bin/python3 $HERE/a11y.py"
SHOPS="/usr/bin/python3 $HERE/shops_a11y.py"
# The checks over the bus end the script when they fail.
a11y() { $A11Y "$@" || fail "a11y.py $*"; }
shops() { $SHOPS "$@" || { /usr/bin/python3 -c "import sys; sys.path.insert(0, \"$HERE\"); import a11y, pyatspi; [print(repr(n.name), repr(n.description)) for n in a11y.controls(a11y.program()) if n.getRole() == pyatspi.ROLE_PAGE_TAB]"; tail -5 "$OUT/program.log"; fail "shops_a11y.py $*"; }; }
MAIN='Orvanta - (WOW)'
HOLD=4

start_site shops_server.py "$HOLD"

# Pixels of screenshot $1 within 10 % of colour $2.
pixels_of() { convert "$OUT/$1.png" -fuzz 10% -fill white +opaque "$2" -fill black -opaque "$2" -format "%[fx:round(w*h*(1-mean))]" info:; }

# The strip just right of tab $2's caption in a new screenshot $1, where its
# sign is drawn: prints how many of its pixels differ from its lightest one
# (0 for bare tab background), and keeps the strip as $1-$2.png.
sign_pixels() {
    local x y w h strip="$OUT/$1-${2//\//-}.png"
    read -r x y w h < <($SHOPS tab-extents "$2") || fail "no tab $2"
    shot "$1"
    convert "$OUT/$1.png" -crop "18x$((h + 4))+$((x + w + 2))+$((y - 2))" +repage "$strip"
    convert "$strip" -colorspace gray -fuzz 8% -fill white -opaque "$(convert "$strip" -colorspace gray \
        -format '%[pixel:maxima]' info:)" -threshold 99% -negate -format "%[fx:round(w*h*mean)]" info:
}

# sign_is SHOT TAB -gt|= N: waits until the strip beside the tab's caption
# has more than (or exactly) N pixels of a sign, as drawn.
sign_is() { sign_drawn() { [ "$(sign_pixels "$1" "$2")" "$3" "$4" ]; }; within 10 sign_drawn "$@"; }

# Clicks the middle of the control ROLE NAME.
click_control() {
    local x y w h
    if [ "$1" = "page tab" ]; then
        read -r x y w h < <($SHOPS tab-extents "$2") || fail "no tab $2"
    else
        read -r x y w h < <($A11Y extents "$1" "$2") || fail "no $1 $2"
    fi
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}

start_program
WID=$(window_id "$MAIN") || fail "main window did not appear"
xdotool windowfocus --sync "$WID"
wait_start_pages
shops tabs Home SwagVault EGRICH MySuperSales BroGame Trade/Wish

# From the Home tab: the four start pages are searched, and no tab is switched.
xdotool key ctrl+shift+f
a11y find-bar-shown yes
xdotool type --delay 30 "argent dawn"
shops buttons "SwagVault 3" "EGRICH 0" "MySuperSales 5" "BroGame 1" --tooltips \
    "SwagVault: 3 matches; click to show the first" "EGRICH: no matches; click to show its page" \
    "MySuperSales: 5 matches; click to show the first" "BroGame: 1 match; click to show it"
shops tab Home
shot shop-buttons
# The pointer on a button: its tooltip shows on screen too, over the strip
# below the button (the page under the bar must not hide it).
read -r x y w h < <($A11Y extents "push button" "MySuperSales 5") || fail "no button MySuperSales 5"
below_button() { convert "$OUT/$1.png" -crop "300x24+$x+$((y + h + 4))" +repage "$OUT/$1-below.png"; }
below_button shop-buttons
button_tooltip_shown() {
    shot button-tooltip
    below_button button-tooltip
    changed=$(compare -metric AE -fuzz 20% "$OUT/shop-buttons-below.png" "$OUT/button-tooltip-below.png" null: 2>&1)
    [ "${changed%% *}" -gt 2000 ]
}
# A tooltip comes a moment after the pointer stops over its control; one
# the toolkit missed (the pointer came while it was busy) is asked again.
for attempt in 1 2 3 4 5 6; do
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) sleep 0.1 mousemove $((x + w / 2 + 1)) $((y + h / 2))
    within 5 button_tooltip_shown && break
    [ "$attempt" = 6 ] && fail "no tooltip over the button MySuperSales 5 ($changed pixels changed)"
    xdotool mousemove 5 5
done
xdotool mousemove 5 5

# A click on a shop's button: its tab, its first match selected (orange), the others marked.
click_control "push button" "MySuperSales 5"
shops tab MySuperSales
a11y find-result '^1 of 5$' >/dev/null
shot mysupersales-first
[ "$(pixels_of mysupersales-first 'rgb(255,150,50)')" -gt 100 ] || fail "the first match is not marked orange"
[ "$(pixels_of mysupersales-first 'rgb(255,255,0)')" -gt 300 ] || fail "the other matches are not marked"

# Enter steps on through MySuperSales, then to BroGame, then round over EGRICH's none to SwagVault.
xdotool key Return Return Return Return
a11y find-result '^5 of 5$' >/dev/null
xdotool key Return
shops tab BroGame
a11y find-result '^1 of 1$' >/dev/null
xdotool key Return
shops tab SwagVault
a11y find-result '^1 of 3$' >/dev/null
# Back the same way: Shift+Enter round to BroGame, and F3 on again.
xdotool key shift+Return
shops tab BroGame
xdotool key shift+Return
shops tab MySuperSales
a11y find-result '^5 of 5$' >/dev/null
xdotool key F3
shops tab BroGame
shot stepped-to-brogame

# US Prices: every count afresh. The server holds MySuperSales' page back:
# its count stays "…" and its tab shows the spinner, the others none.
click_control "push button" "US Prices"
wait_request "/World-of-Warcraft-US-c-167.html"
shops buttons "SwagVault 3" "EGRICH 0" "MySuperSales …" "BroGame 4" --tooltips \
    "SwagVault: 3 matches; click to show the first" "EGRICH: no matches; click to show its page" \
    "MySuperSales: still loading; click to show its page" "BroGame: 4 matches; click to show the first"
sign_is held MySuperSales -gt 10 || fail "no spinner beside MySuperSales while its page is held"
for tab in SwagVault EGRICH BroGame Home; do
    sign_is held "$tab" = 0 || fail "a sign beside $tab, whose page has loaded"
done
convert "$OUT/held.png" -crop "700x40+0+40" +repage "$OUT/held-tabs.png"
shops buttons "SwagVault 3" "EGRICH 0" "MySuperSales 2" "BroGame 4"
sign_is loaded MySuperSales = 0 || fail "the spinner stays beside MySuperSales after its load"

# The bar's ×: closed, and no marks in any of the four panes.
click_control "push button" "Close the find bar"
a11y find-bar-shown no
for tab in SwagVault EGRICH MySuperSales BroGame; do
    click_control "page tab" "$tab"
    shops tab "$tab"
    wait_steady "closed-$tab"
    [ "$(pixels_of "closed-$tab" 'rgb(255,255,0)')" -lt 50 ] || fail "marks stay in $tab after Esc"
done

# EU Prices with the bar open: BroGame's page fails, "–" and a warning on its
# tab with the status text as tooltip; our page in BroGame's tab, whose Try
# again loads it once the site answers; US Prices takes the rest away.
xdotool key ctrl+shift+f
shops buttons "SwagVault 3" "EGRICH 0" "MySuperSales 2" "BroGame 4"
click_control "push button" "EU Prices"
shops buttons "SwagVault 7" "EGRICH 7" "MySuperSales 6" "BroGame –" --tooltips \
    "SwagVault: 7 matches; click to show the first" "EGRICH: 7 matches; click to show the first" \
    "MySuperSales: 6 matches; click to show the first" "BroGame: the page did not load; click to show its page"
sign_is failed BroGame -gt 10 || fail "no warning beside BroGame after its page failed"
convert "$OUT/failed.png" -crop "700x40+0+40" +repage "$OUT/failed-tabs.png"
# The pointer onto the warning: its tooltip, a dark box under the tab (a
# tooltip window is not on the accessibility bus), holds the status text.
read -r x y w h < <($SHOPS tab-extents BroGame)
# Pixels of screenshot $1 near black in the band under the tabs.
dark_under_tabs() {
    convert "$OUT/$1.png" -crop "700x70+$((x - 250 > 0 ? x - 250 : 0))+$((y + h + 2))" +repage -colorspace gray \
        -threshold 20% -negate -format "%[fx:round(w*h*mean)]" info:
}
xdotool mousemove 5 5
wait_steady no-tooltip    # any tooltip gone
warning_tooltip_shown() {
    shot warning-tooltip
    [ "$(dark_under_tabs warning-tooltip)" -gt $(($(dark_under_tabs no-tooltip) + 8000)) ]
}
for attempt in 1 2 3 4 5 6; do
    xdotool mousemove $((x + w + 11)) $((y + h / 2)) sleep 0.1 mousemove $((x + w + 12)) $((y + h / 2))
    within 5 warning_tooltip_shown && break
    [ "$attempt" = 6 ] && fail "no tooltip over BroGame's warning"
    xdotool mousemove 5 5
done
shops tabs Home SwagVault EGRICH MySuperSales BroGame Trade/Wish    # not renamed
xdotool mousemove 5 5
# BroGame's tab: our page says which shop, which address, why, and what to
# do; once the site answers again, its Try again loads the page and counts it.
click_control "page tab" "BroGame"
shops tab BroGame
# Its page read once it has come (its button is no text of the page).
failed_page_shown() { text=$($A11Y page-text) && [[ "$text" == *"The web engine said:"* ]]; }
within 30 failed_page_shown
for part in "BroGame" "This page could not be opened" "http://127.0.0.1:$PORT/world-of-warcraft-eu-c-326.html" \
    "The connection to the site broke off before the page came." "The web engine said:"; do
    [[ "$text" == *"$part"* ]] || fail "the failed page does not say \"$part\": $text"
done
shot failed-page
a11y tab-description BroGame "Cannot open http://127.0.0.1:$PORT/world-of-warcraft-eu-c-326.html: *"
shops buttons "SwagVault 7" "EGRICH 7" "MySuperSales 6" "BroGame –"
asked=$(grep -cxF /world-of-warcraft-eu-c-326.html "$SITE_LOG")
(exec 3<>/dev/tcp/127.0.0.1/"$PORT" && printf 'GET /heal HTTP/1.0\r\n\r\n' >&3 && cat <&3 >/dev/null)
$A11Y page-press "Try again" || fail "no Try again in the failed page"
asked_again() { [ "$(grep -cxF /world-of-warcraft-eu-c-326.html "$SITE_LOG")" -gt "$asked" ]; }
within 30 asked_again || fail "Try again did not load the page again"
shops buttons "SwagVault 7" "EGRICH 7" "MySuperSales 6" "BroGame 0"
a11y tab-description BroGame ""
click_control "push button" "US Prices"
shops buttons "SwagVault 3" "EGRICH 0" "MySuperSales 2" "BroGame 4"
sign_is after-failed BroGame = 0 || fail "the warning stays beside BroGame after its next load"

# The toggle off: the one-page find on the tab shown (BroGame), as Ctrl+F;
# on again, and Esc in the bar closes it.
click_control "check box" "All four shops"
shops buttons
a11y find-result '^1 of 4$' >/dev/null
click_control "check box" "All four shops"
shops buttons "SwagVault 3" "EGRICH 0" "MySuperSales 2" "BroGame 4"
xdotool key Escape
a11y find-bar-shown no
shot escaped
[ "$(pixels_of escaped 'rgb(255,255,0)')" -lt 50 ] || fail "marks stay after Esc"
# From the Trade/Wish tab, which has no page: the bar over it, the four counted.
click_control "page tab" "Trade/Wish"
shops tab Trade/Wish
xdotool key ctrl+shift+f
shops buttons "SwagVault 3" "EGRICH 0" "MySuperSales 2" "BroGame 4"
a11y find-bar-inside || fail "the find bar is not over the Trade/Wish page"
shot trade-wish-bar
sign_is trade-wish-tab Trade/Wish = 0 || fail "a sign beside Trade/Wish"
# F3 from there too: the first shop's first match.
click_control "page tab" "Trade/Wish"
xdotool key F3
shops tab SwagVault
a11y find-result '^1 of 3$' >/dev/null
xdotool key ctrl+shift+f
xdotool key Escape
a11y find-bar-shown no
# Closed with Esc, the shops' search leaves F3 and Ctrl+G nothing to step:
# on Home they open no search of its page. Ctrl+L after them shows they
# have been handled.
click_control "page tab" "Home"
shops tab Home
xdotool key F3 ctrl+g ctrl+l
shops focused Address
a11y find-bar-shown no
click_control "page tab" "SwagVault"
shops tab SwagVault
xdotool key ctrl+f
a11y find-result '^1 of 3$' >/dev/null
shops buttons
echo PASS
