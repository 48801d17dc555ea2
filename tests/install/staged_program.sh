#!/usr/bin/env bash
# The installed program, run as a user would: installed into a staging folder
# (cmake --install --prefix /usr, DESTDIR), started from there with a home
# and data folder of its own. It finds its help page and engine module in the
# staged tree, ADD + SAVE writes the trade list into the data folder, nothing
# is written beside the program or anywhere else in the tree, and the lock
# and the engine's data move with the lists.
# Arguments: the build folder, the loopback build of the program, the port, an output folder.
BUILD=$1
source "$(dirname "$0")/../blackbox/lib.bash" "$2" "$(dirname "$0")/../../data" "$3" "$4"
[ -n "${DISPLAY:-}" ] || fail "no display"

T=$(mktemp -d /tmp/orvanta-installed.XXXXXX)
STAGE=$T/stage
trap 'cleanup; rm -rf "$T"' EXIT
DESTDIR=$STAGE cmake --install "$BUILD" --prefix /usr >"$OUT/install.log" 2>&1 || fail "install: $(tail -5 "$OUT/install.log")"
# The same program, built with its addresses on the loopback site.
install -m 755 "$PROGRAM" "$STAGE/usr/bin/orvanta"
[ -e "$STAGE/usr/bin/orvanta-webkit.so" ] && fail "the module was installed beside the program"
[ -e "$STAGE/usr/bin/help.htm" ] && fail "help.htm was installed beside the program"
snapshot() { (cd "$STAGE" && find . -printf '%p %y %s %m %T@\n' | sort); }
snapshot > "$T/before"

mkdir -p "$T/home"
run_staged() {   # environment assignments, then starts the staged program; sets PROGRAM_PID
    env -u XDG_CACHE_HOME -u XDG_CONFIG_HOME "$@" HOME="$T/home" DBUS_SESSION_BUS_ADDRESS=disabled: \
        "$STAGE/usr/bin/orvanta" >>"$OUT/program.log" 2>&1 &
    PROGRAM_PID=$!
    PIDS+=($PROGRAM_PID)
}
wait_exit() { wait_ended "$1" 30 || fail "the program is still running"; }
mode() { stat -c %a "$1"; }
# The program holds its lock on the list folder itself.
folder_locked() { grep -qE "^[0-9]+: FLOCK +ADVISORY +WRITE +$PROGRAM_PID [0-9a-f]+:[0-9a-f]+:$(stat -c %i "$1") " /proc/locks; }

start_site
DATA=$T/data
run_staged XDG_DATA_HOME="$DATA"
W=$(window_id "Orvanta - (WOW)") || fail "main window did not appear: $(cat "$OUT/program.log")"
# The panes load: the module was found.
wait_request "/home"

# Help > Help Page shows help.htm from the staged share/orvanta.
choose_menu_item "$W" 62 1 1    # Help, Help Page
H=$(window_id "Help Page") || fail "Help Page did not open"
xdotool windowmove "$H" 400 300
wait_pixel $((400 + 755)) $((300 + 600)) FFFDF6
shot installed_help
xdotool windowmove "$H" 900 0   # out of the way of the lists page

# On the Trade/Wish page of window W: type TEXT, ADD, SAVE (places as in the lists script).
add_and_save() {
    xdotool windowsize --sync "$W" 895 720
    wait_steady lists-resized
    click_at "$W" 30 67
    for _ in 1 2 3 4 5; do xdotool key Right; done
    wait_pixel 100 300 FFE0C0    # the trade list, in front
    click_at "$W" 209 581
    xdotool type --delay 20 "$1"
    click_at "$W" 85 613    # ADD
    click_at "$W" 245 613   # SAVE
}
add_and_save "staged entry"
printf '""\r\n"staged entry"\r\n' > "$T/expected"
saved() { cmp -s "$DATA/orvanta/file3.dtt" "$T/expected"; }
within 30 saved
cmp -s "$DATA/orvanta/file3.dtt" "$T/expected" || fail "file3.dtt: $(od -c "$DATA/orvanta/file3.dtt" 2>&1 | head -3)"
shot installed_lists

# Private folders: the lists', the lock in it, and the engine's data inside.
[ "$(mode "$DATA")" = 700 ] || fail "a new data home should be 0700, is $(mode "$DATA")"
for f in "$DATA/orvanta" "$DATA/orvanta/web" "$DATA/orvanta/web/data" "$DATA/orvanta/web/cache"; do
    [ "$(mode "$f")" = 700 ] || fail "$f has mode $(mode "$f")"
done
folder_locked "$DATA/orvanta" || fail "the list folder is not locked"
[ -n "$(ls -A "$DATA/orvanta/web/data")" ] || fail "the engine kept nothing in its data folder"
# The engine's own default folders are not used.
for f in "$T/home/.local/share/orvanta" "$T/home/.local/share/org.example.orvanta" "$T/home/.cache/orvanta" \
         "$T/home/.cache/org.example.orvanta" "$DATA/org.example.orvanta"; do
    [ -e "$f" ] && fail "$f was made"
done

choose_menu_item "$W" 19 2 2    # File > Close
wait_exit "$PROGRAM_PID"
snapshot > "$T/after"
diff "$T/before" "$T/after" >"$OUT/stage.diff" || fail "the installed tree changed: $(head -5 "$OUT/stage.diff")"

# Without XDG_DATA_HOME: ~/.local/share/orvanta, and the lock goes with it.
run_staged -u XDG_DATA_HOME
second=$PROGRAM_PID
window_id "Orvanta - (WOW)" >/dev/null || fail "main window did not appear the second time"
LISTS=$T/home/.local/share/orvanta
[ "$(mode "$LISTS")" = 700 ] || fail "$LISTS: $(mode "$LISTS" 2>&1)"
folder_locked "$LISTS" || fail "$LISTS is not locked"
[ -e "$LISTS/file3.dtt" ] && fail "the lists of the other data folder came along"
env -u XDG_DATA_HOME HOME="$T/home" DBUS_SESSION_BUS_ADDRESS=disabled: timeout 20 "$STAGE/usr/bin/orvanta" \
    >"$OUT/second.log" 2>&1
grep -qF "already running with the lists in $LISTS" "$OUT/second.log" || fail "second start: $(cat "$OUT/second.log")"
# A program with its data elsewhere is no second program.
run_staged XDG_DATA_HOME="$DATA"
third=$PROGRAM_PID
two_windows() { [ "$(xdotool search --onlyvisible --name '^Orvanta - \(WOW\)$' | wc -l)" = 2 ]; }
within 30 two_windows
[ "$(xdotool search --onlyvisible --name '^Orvanta - \(WOW\)$' | wc -l)" = 2 ] || fail "a program with other lists was turned away"
stop_process "$second" "$third"
snapshot > "$T/after"
diff "$T/before" "$T/after" >"$OUT/stage.diff" || fail "the installed tree changed: $(head -5 "$OUT/stage.diff")"
# A home that does not exist: the one line, and nothing made, not even above it.
env -u XDG_DATA_HOME HOME="$T/nonexistent/home" DBUS_SESSION_BUS_ADDRESS=disabled: timeout 20 \
    "$STAGE/usr/bin/orvanta" >"$OUT/no-home.log" 2>&1
rc=$?
[ "$rc" = 1 ] || fail "a start with a home that does not exist ended with $rc"
[ "$(cat "$OUT/no-home.log")" = "orvanta: no home folder to keep the lists in ($T/nonexistent/home does not exist)" ] ||
    fail "no home: $(cat "$OUT/no-home.log")"
[ -e "$T/nonexistent" ] && fail "folders were made above the home"

# The list folder is a link to a shared folder (mode 2775): used as it stands,
# with one line of warning; its mode is never changed.
SHARED=$T/shared
mkdir -m 2775 "$SHARED"
chmod 2775 "$SHARED"
mkdir -p "$T/linked/data"
ln -s "$SHARED" "$T/linked/data/orvanta"
: > "$OUT/program.log"
run_staged XDG_DATA_HOME="$T/linked/data"
window_id "Orvanta - (WOW)" >/dev/null || fail "no window with a linked list folder: $(cat "$OUT/program.log")"
[ "$(mode "$SHARED")" = 2775 ] || fail "the shared folder's mode became $(mode "$SHARED")"
grep -qxF "orvanta: others can write into $T/linked/data/orvanta (mode 2775); they can change or replace what is kept there" \
    "$OUT/program.log" || fail "no warning of the shared folder: $(cat "$OUT/program.log")"
stop_process "$PROGRAM_PID"
# A read-only home: the window opens anyway, with the lists in memory and a
# message box that says why they cannot be saved; SAVE then gives its usual
# failure box. (As root only a read-only mount stops a write.)
RO_HOME=$T/ro-home
mkdir "$RO_HOME"
READ_ONLY=()
if [ "$(id -u)" = 0 ]; then
    unshare -m --propagation private true 2>/dev/null || { echo "no mount namespaces: read-only home left out"; echo PASS; exit 0; }
    READ_ONLY=(unshare -m --propagation private sh -c 'mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" &&
        shift && exec "$@"' _ "$RO_HOME")
    WHY="Read-only file system"
else
    chmod 555 "$RO_HOME"
    WHY="Permission denied"
fi
boxes() { xdotool search --onlyvisible --name '^Orvanta - \(WOW\)$' 2>/dev/null | wc -l; }
boxes_are() { [ "$(boxes)" = "$1" ]; }
wait_boxes() { within 30 boxes_are "$1"; }   # N: the main window and N-1 message boxes
close_box() {
    local box
    box=$(xdotool search --onlyvisible --name '^Orvanta - \(WOW\)$' | grep -vx "$W" | head -n 1)
    xdotool windowfocus --sync "$box" key Return
    wait_boxes 1 || fail "$1 did not close"
}
# Each signal ends the program while the SAVE failure box (a loop of its own) is open.
for sig in TERM HUP INT; do
    : > "$OUT/program.log"
    "${READ_ONLY[@]}" env -u XDG_DATA_HOME HOME="$RO_HOME" DBUS_SESSION_BUS_ADDRESS=disabled: \
        "$STAGE/usr/bin/orvanta" >>"$OUT/program.log" 2>&1 &
    PROGRAM_PID=$!
    PIDS+=($PROGRAM_PID)
    W=$(window_id "Orvanta - (WOW)") || fail "no window with a read-only home: $(cat "$OUT/program.log")"
    wait_boxes 2 || fail "no message box about the lists: $(cat "$OUT/program.log")"
    if [ $sig = TERM ]; then
        wait_steady read_only_home
        grep -qxF "orvanta: cannot create $RO_HOME/.local: $WHY; the lists are kept only until the program ends" \
            "$OUT/program.log" || fail "read-only home said: $(cat "$OUT/program.log")"
    fi
    close_box "the message box about the lists"
    add_and_save "kept in memory"
    wait_boxes 2 || fail "SAVE into a read-only home showed no failure box"
    [ -e "$RO_HOME/.local" ] && fail "something was written into the read-only home"
    [ $sig = TERM ] && wait_steady read_only_save
    runs "$PROGRAM_PID" || fail "the program ended before SIG$sig"
    kill -$sig "$PROGRAM_PID"
    # Within 3 s: sooner than the program's last resort for loops nothing ends.
    wait_ended "$PROGRAM_PID" 3 || fail "SIG$sig did not end the program while the SAVE failure box was open"
    wait "$PROGRAM_PID"
    rc=$?
    [ $rc = 0 ] || fail "SIG$sig: the program ended with status $rc"
done
echo PASS
