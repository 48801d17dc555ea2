#!/usr/bin/env bash
# The main window as a screen reader sees it over the accessibility bus:
# every control has a name of its own (the Go button, the address box, the
# lists and entry boxes, the two sets of list buttons), and each list heading
# labels its list, entry box and buttons; the six page tabs (not the three
# never shown), their signs described, and the status bar as one, naming
# the site in front as a plain http one.
# A session bus of its own, which starts the accessibility bus for the program.
[ -n "${ORVANTA_OWN_BUS:-}" ] || ORVANTA_OWN_BUS=1 exec dbus-run-session -- bash "$0" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/lib.bash" "$@"
A11Y="/usr/bin/python3 $(dirname "${BASH_SOURCE[0]}")/a11y.py"

start_site
start_program
window_id "Orvanta - (WOW)" >/dev/null || fail "main window did not open"
$A11Y names || fail "controls without names of their own"
$A11Y tabs || fail "the page tabs or the status bar are not as they should be"
$A11Y site-sign "Not secure · 127.0.0.1:$PORT" || fail "the status bar does not name the site in front"
echo PASS
