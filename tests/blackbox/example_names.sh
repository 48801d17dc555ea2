#!/usr/bin/env bash
# A pane sent to a reserved example name shows our page and the name is
# never looked up. The script runs on a network and with a name server of
# its own (network and mount namespaces: root only), where every lookup the
# program tries reaches a logging name server on 127.0.0.1 and nothing can
# leave the machine. A name that is not an example name is looked up, which
# shows that the log sees the program's lookups.
if [ "${ORVANTA_OWN_NETWORK:-}" != 1 ]; then
    if [ "$(id -u)" != 0 ] || ! unshare -nm --propagation private true 2>/dev/null; then
        echo "no network and mount namespaces here: the example-name test is left out"
        exit 77
    fi
    exec env ORVANTA_OWN_NETWORK=1 unshare -nm --propagation private bash "$0" "$@"
fi
# A session bus of its own: what the address box holds is read over the accessibility bus.
[ -n "${ORVANTA_OWN_BUS:-}" ] || ORVANTA_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
source "$(dirname "$0")/lib.bash" "$@"
A11Y_PY="$(dirname "${BASH_SOURCE[0]}")/a11y.py"
ip link set lo up || fail "no loopback in the new network"
# An address besides loopback: with none, the resolver takes the machine for
# offline and asks no name server at all.
ip addr add 10.199.0.1/32 dev lo || fail "cannot give the new network an address"
printf 'nameserver 127.0.0.1\noptions attempts:1 timeout:1\n' > "$APP_DIR/resolv.conf"
mount --bind "$APP_DIR/resolv.conf" /etc/resolv.conf || fail "cannot put a name server of our own in place"
DNS_LOG=$OUT/lookups.log
: > "$DNS_LOG"
/usr/bin/python3 "$(dirname "$0")/dns_log.py" "$DNS_LOG" &
PIDS+=($!)
# Once it listens, a lookup reaches it.
dns_sees_lookup() {
    getent hosts lookup-check.orvanta-test.lan >/dev/null
    grep -qx lookup-check.orvanta-test.lan "$DNS_LOG"
}
within 30 dns_sees_lookup || fail "the name server of the test saw no lookup"
: > "$DNS_LOG"

start_site
start_program
W=$(window_id "Orvanta - (WOW)") || fail "main window did not appear"
wait_start_pages
xdotool windowsize --sync "$W" 895 720
wait_steady resized    # laid out at that size, every start page loaded

# As a user: a tab, an address typed into the box, Enter. What holds
# letters that are not on the keyboard is pasted, as a user copies such a
# name: xdotool types one by changing the keyboard for it, and a busy
# program can read the key after the change is undone, as another letter.
type_address() {
    local holder
    xdotool windowfocus --sync "$W"
    click_at "$W" 300 37
    xdotool key ctrl+a
    if LC_ALL=C grep -q '[^ -~]' <<<"$1"; then
        : > "$OUT/clipboard.txt"    # not the word of the one before
        /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/clipboard.py" "$1" >> "$OUT/clipboard.txt" &
        holder=$!
        clipboard_ready() { grep -q ready "$OUT/clipboard.txt"; }
        within 30 clipboard_ready || fail "nothing holds the clipboard"
        xdotool key ctrl+v
    else
        xdotool type --delay 5 "$1"
    fi
    /usr/bin/python3 "$A11Y_PY" text Address "$1" >/dev/null || fail "the address box does not hold $1"
    [ -n "${holder:-}" ] && stop_process "$holder"
    xdotool key Return
}
click_at "$W" 205 69                          # the EGRICH tab
type_address "www.swagvault.example.com/index.php?ref=2530&cPath=145"
# Our page is on its own background, not the site's (#fff8e0) nor the engine's error page.
wait_pixel 860 640 F4F6F8
wait_steady example-page
xdotool key F5                                # Refresh: our page again, still no lookup
wait_steady example-page-refreshed
[ "$(pixel_of example-page-refreshed 860 640)" = F4F6F8 ] || fail "refreshed: no page of ours in the pane"

# The names in other Unicode spellings, which the engine maps to ASCII (IDNA)
# before it looks them up: ideographic full stops, full-width letters and
# full stops, a soft hyphen. Each gets our page, where the tab showed a site
# page just before, and none is looked up.
our_page_shows() {
    local pixel
    for _ in $(seq 50); do
        shot "$1"
        pixel=$(convert "$OUT/$1.png" -format '%[hex:p{860,640}]' info:)
        [ "${pixel:0:6}" = "$2" ] && return 0
        sleep 0.1
    done
    fail "$1: the pane does not show $2 (pixel $pixel)"
}
n=0
for typed in "www.swagvault。example。com/index.php" "ｗｗｗ．ｅｘａｍｐｌｅ．ｃｏｍ/" \
             $'www.exam\xc2\xadple.org/' "SHOP.ＥＸＡＭＰＬＥ.ＮＥＴ/"; do
    n=$((n + 1))
    LC_ALL=C.UTF-8 type_address "127.0.0.1:$PORT/before-$n"
    wait_request "/before-$n"
    our_page_shows "site-page-$n" FFF8E0
    LC_ALL=C.UTF-8 type_address "$typed"
    our_page_shows "example-spelling-$n" F4F6F8
done

# A name that is no example name is looked up, in the same way.
click_at "$W" 280 69                          # the MySuperSales tab
type_address "lookup-check.orvanta-test.lan/"
looked_up() { grep -qx lookup-check.orvanta-test.lan "$DNS_LOG"; }
within 30 looked_up || fail "the program's lookups do not reach the test's name server"
wait_steady looked-up
stop_process "$PROGRAM_PID"

# The shipped program, where it was built with the placeholder addresses: every
# tab shows our page from the start, and nothing is looked up.
if [ -n "${ORVANTA_SHIPPED_PROGRAM:-}" ] && [ -n "${ORVANTA_SHIPPED_HOME:-}" ] &&
   printf '%s\n' "$ORVANTA_SHIPPED_HOME" | grep -Eq '^https?://([^/]*\.)?example(\.(com|net|org))?(:[0-9]+)?/'; then
    SHIPPED=$APP_DIR/shipped
    mkdir "$SHIPPED"
    cp "$ORVANTA_SHIPPED_PROGRAM" "$(dirname "$ORVANTA_SHIPPED_PROGRAM")/orvanta-webkit.so" "$SHIPPED/"
    "$SHIPPED/orvanta" >>"$OUT/shipped.log" 2>&1 &
    PIDS+=($!)
    W=$(window_id "Orvanta - (WOW)") || fail "the shipped program's window did not appear"
    xdotool windowsize --sync "$W" 895 720
    wait_pixel 860 640 F4F6F8
    wait_steady shipped-home
    click_at "$W" 380 69                      # the BroGame tab
    # Its tab in front (the tab strip changed), at rest.
    convert "$OUT/shipped-home.png" -crop 895x30+0+55 +repage "$OUT/shipped-home-tabs.png"
    tab_switched() {
        local changed
        shot shipped-tabs
        convert "$OUT/shipped-tabs.png" -crop 895x30+0+55 +repage "$OUT/shipped-tabs-tabs.png"
        changed=$(compare -metric AE "$OUT/shipped-home-tabs.png" "$OUT/shipped-tabs-tabs.png" null: 2>&1)
        [[ $changed =~ ^[0-9]+$ ]] && [ "$changed" -gt 0 ]
    }
    within 30 tab_switched || fail "the BroGame tab did not come to the front"
    wait_steady shipped-brogame
    [ "$(pixel_of shipped-brogame 860 640)" = F4F6F8 ] || fail "BroGame: no page of ours in the pane"
else
    echo "the shipped program has real addresses: its start is left out"
fi
grep -qi example "$DNS_LOG" && fail "an example name was looked up: $(grep -i example "$DNS_LOG" | sort -u | tr '\n' ' ')"
grep -qi example "$SITE_LOG" && fail "the site was asked for an example page"
echo "example names black-box test passed"
