#!/usr/bin/env bash
# own_display.sh COMMAND [ARGS...]: runs the command on an X display of its
# own and ends that display afterwards. Xvfb picks a free display number
# itself (-displayfd), so tests that start at the same moment never race for
# one, as several `xvfb-run -a` at once can. The display never resets (by
# default Xvfb resets whenever its last client leaves, and a client that
# connects meanwhile is turned away), and the command starts once it
# answers. The command's exit status is this script's. ORVANTA_SCREEN gives
# the screen's size (default 1280x1024x24).
set -u
source "$(dirname "${BASH_SOURCE[0]}")/processes.bash"
dir=$(mktemp -d /tmp/orvanta-display.XXXXXX)
Xvfb -displayfd 3 -screen 0 "${ORVANTA_SCREEN:-1280x1024x24}" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
cleanup() {
    stop_process "$xvfb"
    rm -rf "$dir"
}
trap cleanup EXIT
for _ in $(seq 600); do
    [ -s "$dir/display" ] && break
    runs "$xvfb" || { echo "Xvfb did not start:" >&2; cat "$dir/xvfb.log" >&2; exit 1; }
    sleep 0.05
done
[ -s "$dir/display" ] || { echo "Xvfb gave no display number" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$dir/display")"
for _ in $(seq 600); do
    xdpyinfo >/dev/null 2>&1 && break
    runs "$xvfb" || { echo "Xvfb ended:" >&2; cat "$dir/xvfb.log" >&2; exit 1; }
    sleep 0.05
done
xdpyinfo >/dev/null 2>&1 || { echo "the display $DISPLAY does not answer" >&2; exit 1; }
"$@"
