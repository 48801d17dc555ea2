#!/usr/bin/env bash
# The real program starting where the web sandbox or the buses are not what
# they seem: a root that is not a mount point, a D-Bus proxy that fails or is
# missing, accessibility buses whose sockets are gone, no session bus on a
# fresh home folder, a runtime folder with no bus in it (as an ssh login
# has). Every start ends with the five start pages requested and Home's page
# shown, never an abort, and says on standard error exactly what it must:
# one line when the sandbox is off, one line as root, nothing else.
source "$(dirname "$0")/lib.bash"
start_site

ROOT_LINE="orvanta: running as root; web pages run with root's rights"
chmod 755 "$APP_DIR"
new_home() { mktemp -d "$APP_DIR/home.XXXXXX"; }    # a fresh home folder, gone with the test
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS
# The buses a case starts write to a file of their own: a bus writes one
# line in several writes, and the program's line written between them was
# cut out with the bus's.
BUS=$APP_DIR/bus-daemon
printf '#!/bin/sh\nexec dbus-daemon "$@" 2>> %q\n' "$OUT/buses.log" > "$BUS"
chmod +x "$BUS"

# The program's own process, however deep (or chrooted) it was started.
RUN_PROGRAM=$APP_DIR/orvanta
program_pid() {
    local p arg0
    for p in /proc/[0-9]*; do
        { IFS= read -r -d '' arg0 < "$p/cmdline"; } 2>/dev/null    # it may have ended since the listing
        [ "$arg0" = "$RUN_PROGRAM" ] && { echo "${p#/proc/}"; return 0; }
    done
    return 1
}
# Ends the program's own process, found afresh: its number may be another's by now.
stop_program_process() {
    local pid
    pid=$(program_pid) && kill "$pid"
}

# The display's accessibility bus: the launcher a case's session bus starts
# marks the display with its bus and takes the mark away as it ends, after
# the case has ended. Until then the next case would be handed a bus that is
# going (its pages warn that they cannot connect).
display_bus() { xprop -root AT_SPI_BUS 2>&1; }
display_bus_back() {
    local now
    now=$(display_bus)
    [ "$now" = "$1" ] || [ "$now" = "AT_SPI_BUS:  not found." ]
}

# run_case NAME EXPECT_SANDBOX(on|off) EXPECTED_LINE... -- COMMAND...
# Starts COMMAND (which starts the program), waits for the start pages and
# checks the program's standard error and whether its pages run under bwrap.
run_case() {
    local name=$1 sandbox=$2 expected=() pid launcher
    shift 2
    while [ "$1" != -- ]; do expected+=("$1"); shift; done
    shift
    : > "$SITE_LOG"
    local display_bus_before
    display_bus_before=$(display_bus)
    "$@" > "$OUT/$name.log" 2>&1 &
    launcher=$!
    PIDS+=("$launcher")
    wait_start_pages
    pid=$(program_pid) || fail "$name: the program is not running: $(cat "$OUT/$name.log")"
    # Home's page drawn: every web process has begun its page, and what the
    # engine's processes say as they start is said.
    wait_pixel 300 300 FFF8E0
    [ "$name" = no-mount-point-root ] && shot "$name"
    local got want
    # The accessibility registry, started for the program, says it runs in
    # one write of its own.
    got=$(grep -v -e '^$' -e '^SpiRegistry daemon is running' "$OUT/$name.log")
    want=$(printf '%s\n' ${expected[@]+"${expected[@]}"})
    [ "$got" = "$want" ] || fail "$name: standard error was:
$got
--- expected:
$want"
    local bwraps
    bwraps=$(pgrep -c -P "$pid" -x bwrap)
    case $sandbox in
        on) [ "$bwraps" -gt 0 ] || fail "$name: the pages run without the sandbox" ;;
        off) [ "$bwraps" = 0 ] || fail "$name: bwrap processes under a program that runs without the sandbox" ;;
    esac
    stop_program_process
    wait "$launcher" 2>/dev/null
    within 30 display_bus_back "$display_bus_before" ||
        fail "$name: the display still names the case's accessibility bus: $(display_bus)"
    echo "$name: passed"
}

AS_ROOT=()
[ "$(id -u)" = 0 ] && AS_ROOT=("$ROOT_LINE")

# A plain start prints nothing but the root line (no GL message).
run_case plain on "${AS_ROOT[@]}" -- env HOME="$(new_home)" "$APP_DIR/orvanta"

# As an ordinary user it prints nothing at all (its own copy: the program
# keeps its lists and web data in its folder), where the machine lets that
# user make the sandbox's namespaces. Where it does not (no user namespaces for
# users, a chroot), the pages run unsandboxed and it says so in one line, with
# the first line bwrap wrote. The machine is asked first, as the program asks it.
if [ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1; then
    AS_NOBODY=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
    PROXY=/usr/bin/xdg-dbus-proxy
    bwrap_said=$("${AS_NOBODY[@]}" /usr/bin/bwrap --die-with-parent --unshare-pid --unshare-uts --unshare-ipc \
        --unshare-net --ro-bind /usr /usr --ro-bind-try /lib /lib --ro-bind-try /lib64 /lib64 --ro-bind /etc /etc \
        --ro-bind-try "$PROXY" "$PROXY" --proc /proc --dev /dev --tmpfs /tmp -- "$PROXY" --version \
        2>&1 >/dev/null </dev/null)
    bwrap_rc=$?
    if [ "$bwrap_rc" = 0 ]; then
        NOBODY_EXPECT=(on)
    else
        [ "$bwrap_rc" -lt 128 ] || fail "as-nobody: the trial bwrap was ended by signal $((bwrap_rc - 128))"
        [ -n "$bwrap_said" ] || fail "as-nobody: the trial bwrap ended with status $bwrap_rc and said nothing"
        # Its first line, control characters as spaces, cut after 200 bytes.
        why=$(printf '%s\n' "$bwrap_said" | head -n 1 | LC_ALL=C tr '\000-\037\177' ' ')
        [ "$(printf '%s' "$why" | wc -c)" -gt 200 ] && why="$(printf '%s' "$why" | head -c 200)…"
        NOBODY_EXPECT=(off "orvanta: the web sandbox cannot start ($why); web pages run without a sandbox")
        echo "as-nobody: this machine does not let nobody start the sandbox: $why"
    fi
    NOBODY_HOME=$(new_home)
    mkdir "$NOBODY_HOME/program"
    cp "$APP_DIR/orvanta" "$APP_DIR/orvanta-webkit.so" "$APP_DIR/help.htm" "$NOBODY_HOME/program/"
    cp "${XAUTHORITY:-/dev/null}" "$NOBODY_HOME/.Xauthority" 2>/dev/null
    chown -R nobody "$NOBODY_HOME"
    RUN_PROGRAM=$NOBODY_HOME/program/orvanta
    # Root's own folders are not nobody's: it gets those of its home.
    run_case as-nobody "${NOBODY_EXPECT[@]}" -- "${AS_NOBODY[@]}" \
        env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_STATE_HOME -u XDG_RUNTIME_DIR \
        HOME="$NOBODY_HOME" XAUTHORITY="$NOBODY_HOME/.Xauthority" "$RUN_PROGRAM"
    RUN_PROGRAM=$APP_DIR/orvanta
fi

# No session bus, a fresh home folder: nothing runs dbus-launch (the one on
# PATH would take seconds and leave a note), and the pages are requested.
FAKE_BIN=$(mktemp -d "$APP_DIR/bin.XXXXXX")
printf '#!/bin/sh\necho "$0 $*" >> %q/dbus-launch-called\nsleep 5\nexit 1\n' "$OUT" > "$FAKE_BIN/dbus-launch"
chmod +x "$FAKE_BIN/dbus-launch"
rm -f "$OUT/dbus-launch-called"
run_case no-session-bus on "${AS_ROOT[@]}" -- env HOME="$(new_home)" PATH="$FAKE_BIN:$PATH" \
    strace -f -qq -e trace=execve -o "$OUT/no-session-bus.trace" "$APP_DIR/orvanta"
[ -e "$OUT/dbus-launch-called" ] && fail "dbus-launch was run: $(cat "$OUT/dbus-launch-called")"
grep -q 'execve("[^"]*dbus-launch"' "$OUT/no-session-bus.trace" &&
    fail "a bus was autolaunched: $(grep dbus-launch "$OUT/no-session-bus.trace" | head -n 3)"
grep -q 'execve("[^"]*WebKitWebProcess"' "$OUT/no-session-bus.trace" || fail "the trace saw no web process"

# A runtime folder with no bus in it and no session bus (an ssh login): the
# engine's sandbox proxies a bus that is not there for each web process, and
# nothing in there may say it found none.
RUNTIME=$(mktemp -d "$APP_DIR/run.XXXXXX")
chmod 700 "$RUNTIME"
run_case runtime-folder-without-bus on "${AS_ROOT[@]}" -- env HOME="$(new_home)" XDG_RUNTIME_DIR="$RUNTIME" \
    "$APP_DIR/orvanta"
[ -d "$RUNTIME/webkitgtk" ] || fail "runtime-folder-without-bus: the engine made no proxies in $RUNTIME"

# A session bus whose accessibility bus lived in a home folder that is gone:
# the engine must not be handed its socket.
GONE_HOME=$(new_home)
run_case a11y-socket-gone on "${AS_ROOT[@]}" -- env -u XDG_RUNTIME_DIR HOME="$GONE_HOME" dbus-run-session --dbus-daemon="$BUS" -- bash -c '
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress |
        grep -q "$HOME/.cache/at-spi" || { echo "no accessibility bus in $HOME" >&2; exit 1; }
    rm -rf "$HOME"
    HOME=$2 exec "$1/orvanta"
' _ "$APP_DIR" "$(new_home)"

# The display names an accessibility bus whose socket is gone, with and
# without a session bus; AT_SPI_BUS_ADDRESS names one.
# A client that holds the display (Xvfb forgets properties on reset), once
# it is connected: it says what the property holds first.
xprop -spy -root AT_SPI_BUS > "$OUT/spy.txt" 2>&1 &
PIDS+=($!)
spy_connected() { [ -s "$OUT/spy.txt" ]; }
within 30 spy_connected || fail "xprop -spy did not connect"
STALE="unix:path=$(mktemp -u -d)/.cache/at-spi/bus_0,guid=0123456789abcdef0123456789abcdef"
xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "$STALE"
run_case display-a11y-stale on "${AS_ROOT[@]}" -- env HOME="$(new_home)" "$APP_DIR/orvanta"
run_case display-a11y-stale-bus on "${AS_ROOT[@]}" -- env HOME="$(new_home)" dbus-run-session --dbus-daemon="$BUS" -- "$APP_DIR/orvanta"
xprop -root -remove AT_SPI_BUS
run_case env-a11y-stale on "${AS_ROOT[@]}" -- env HOME="$(new_home)" \
    dbus-run-session --dbus-daemon="$BUS" -- env AT_SPI_BUS_ADDRESS="$STALE" "$APP_DIR/orvanta"

# What follows needs mount namespaces (root).
if [ "$(id -u)" != 0 ] || ! unshare -m --propagation private true 2>/dev/null; then
    echo "no mount namespaces here: the sandbox cases are left out"
    echo "hostile start black-box test passed"
    exit 0
fi

# A root that is not a mount point (a chroot into a folder, as in some
# containers): bwrap cannot make its namespaces. The panes run, unsandboxed.
no_mount_point_root() {
    local base root d
    base=$(mktemp -d "$APP_DIR/root.XXXXXX")
    mount -t tmpfs none "$base" || exit 1
    root=$base/root
    mkdir "$root"
    for d in /*; do
        if [ -L "$d" ]; then ln -s "$(readlink "$d")" "$root$d"
        elif [ -d "$d" ]; then mkdir "$root$d" && mount --rbind "$d" "$root$d"
        fi
    done
    exec chroot "$root" "$@"
}
run_case no-mount-point-root off "${AS_ROOT[@]}" \
    "orvanta: the web sandbox cannot start (bwrap: Failed to make / slave: Invalid argument); web pages run without a sandbox" \
    -- unshare -m --propagation private bash -c "$(declare -f no_mount_point_root); no_mount_point_root \"\$@\"" _ \
    env HOME="$(new_home)" "$APP_DIR/orvanta"
pixel=$(convert "$OUT/no-mount-point-root.png" -format '%[hex:p{300,300}]' info:)
[ "${pixel:0:6}" = FFF8E0 ] || fail "no page shown without the sandbox: pixel $pixel"

# The engine's D-Bus proxy fails, or is missing, while a session bus is there.
FAKE_PROXY=$APP_DIR/fake-xdg-dbus-proxy    # runs inside the trial sandbox, where only /usr is
printf '#!/usr/bin/sh\necho "xdg-dbus-proxy: cannot start here" >&2\nexit 1\n' > "$FAKE_PROXY"
chmod +x "$FAKE_PROXY"
run_case dbus-proxy-fails off "${AS_ROOT[@]}" \
    "orvanta: the web sandbox cannot start (xdg-dbus-proxy: cannot start here); web pages run without a sandbox" \
    -- unshare -m --propagation private sh -c 'mount --bind "$1" /usr/bin/xdg-dbus-proxy && bus=$2 && shift 2 &&
        exec dbus-run-session --dbus-daemon="$bus" -- "$@"' _ "$FAKE_PROXY" "$BUS" env HOME="$(new_home)" "$APP_DIR/orvanta"
OVERLAY=$(mktemp -d "$APP_DIR/overlay.XXXXXX")
mkdir "$OVERLAY/up" "$OVERLAY/work"
mknod "$OVERLAY/up/xdg-dbus-proxy" c 0 0    # a whiteout: the file is not there
run_case dbus-proxy-missing off "${AS_ROOT[@]}" \
    "orvanta: /usr/bin/xdg-dbus-proxy not found; web pages run without a sandbox" \
    -- unshare -m --propagation private sh -c '
        mount -t overlay overlay -o "lowerdir=/usr/bin,upperdir=$1/up,workdir=$1/work" /usr/bin && bus=$2 && shift 2 &&
        exec dbus-run-session --dbus-daemon="$bus" -- "$@"' _ "$OVERLAY" "$BUS" env HOME="$(new_home)" "$APP_DIR/orvanta"
# A slow but working bwrap (6 s for the trial, twice the 3 s it once had): the sandbox stays on, and the panes wait for it with the wait in the
# status bar, the window already up.
mkdir "$APP_DIR/real"
cp /usr/bin/bwrap "$APP_DIR/real/bwrap"
SLOW_BWRAP=$APP_DIR/slow-bwrap
printf '#!/bin/sh\nfor last; do :; done\n[ "$last" = --version ] && sleep 6\nexec %q "$@"\n' "$APP_DIR/real/bwrap" \
    > "$SLOW_BWRAP"
chmod +x "$SLOW_BWRAP"
: > "$SITE_LOG"
unshare -m --propagation private sh -c 'mount --bind "$1" /usr/bin/bwrap && shift && exec "$@"' _ "$SLOW_BWRAP" \
    env HOME="$(new_home)" "$APP_DIR/orvanta" > "$OUT/slow-bwrap.log" 2>&1 &
launcher=$!
PIDS+=("$launcher")
started=$(date +%s%N)
W=$(window_id "Orvanta - (WOW)") || fail "slow bwrap: no window: $(cat "$OUT/slow-bwrap.log")"
wait_steady slow-bwrap 895x25+0+0    # the menu bar drawn
# Only while the trial surely still runs can an early request be told.
if [ $(( ($(date +%s%N) - started) / 1000000 )) -lt 5000 ] && [ -s "$SITE_LOG" ]; then
    fail "slow bwrap: pages were requested before the sandbox answered: $(cat "$SITE_LOG")"
fi
wait_start_pages
pid=$(program_pid) || fail "slow bwrap: the program is not running"
wait_pixel 300 300 FFF8E0
got=$(grep -v -e '^$' "$OUT/slow-bwrap.log")
want=$(printf '%s\n' ${AS_ROOT[@]+"${AS_ROOT[@]}"})
[ "$got" = "$want" ] || fail "slow bwrap: standard error was:
$got"
[ "$(pgrep -c -P "$pid" -x bwrap)" -gt 0 ] || fail "slow bwrap: the pages run without the sandbox"
stop_program_process
wait "$launcher" 2>/dev/null
echo "slow-bwrap: passed"

# Every sandbox start slow (2 s each, as on a loaded machine): the engine
# starts the web processes one after another, each holding the window while
# its D-Bus proxy's bwrap runs, and a pane's load shows no sign until its
# process is up. None of them is taken for a start the engine lost: one web
# process per pane, each start page requested once.
LAUNCHES=$APP_DIR/bwrap-launches
printf '#!/bin/sh\necho "$*" >> %q\nsleep 2\nexec %q "$@"\n' "$LAUNCHES" "$APP_DIR/real/bwrap" > "$APP_DIR/slow-every-bwrap"
chmod +x "$APP_DIR/slow-every-bwrap"
: > "$SITE_LOG"
: > "$LAUNCHES"
unshare -m --propagation private sh -c 'mount --bind "$1" /usr/bin/bwrap && shift && exec "$@"' _ \
    "$APP_DIR/slow-every-bwrap" env HOME="$(new_home)" "$APP_DIR/orvanta" > "$OUT/slow-every-bwrap.log" 2>&1 &
launcher=$!
PIDS+=("$launcher")
too_many() {
    local n
    n=$(grep -c WebKitWebProcess "$LAUNCHES")
    [ "$n" -le 5 ] || fail "slow sandbox: $n web processes started for five panes"
    runs "$launcher" || fail "slow sandbox: the program ended: $(cat "$OUT/slow-every-bwrap.log")"
}
for p in "${START_PAGES[@]}"; do    # five starts of 2 s, one after another, and the trial's
    for _ in $(seq 600); do grep -qxF -- "$p" "$SITE_LOG" && break; too_many; sleep 0.1; done
    grep -qxF -- "$p" "$SITE_LOG" || fail "slow sandbox: no request for $p in 60 s; got: $(tr '\n' ' ' < "$SITE_LOG")"
done
pid=$(program_pid) || fail "slow sandbox: the program is not running: $(cat "$OUT/slow-every-bwrap.log")"
too_many
[ "$(grep -c WebKitWebProcess "$LAUNCHES")" = 5 ] || fail "slow sandbox: fewer than five web processes started"
for p in "${START_PAGES[@]}"; do
    n=$(grep -cxF -- "$p" "$SITE_LOG")
    [ "$n" = 1 ] || fail "slow sandbox: $p requested $n times"
done
[ "$(pgrep -c -P "$pid" -x bwrap)" -gt 0 ] || fail "slow sandbox: the pages run without the sandbox"
stop_program_process
wait "$launcher" 2>/dev/null
echo "slow-every-bwrap: passed"
echo "hostile start black-box test passed"
