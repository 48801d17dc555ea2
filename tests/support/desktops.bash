# Sourced: a window manager or a compositor for one test, started here and
# ended with it (stop_desktops, by the process ids started here only).
#   start_openbox [RC]     openbox on $DISPLAY (with the configuration file RC);
#                          returns once it manages the screen
#   start_weston [--debug] a headless weston in a runtime folder of its own;
#                          exports WAYLAND_DISPLAY and XDG_RUNTIME_DIR, drops DISPLAY
#                          (--debug lets weston-screenshooter take pictures)
# Both return 1, with a word on standard error, when they cannot start.
source "$(dirname "${BASH_SOURCE[0]}")/processes.bash"
DESKTOP_PIDS=()
DESKTOP_DIRS=()

stop_desktops() {
    local d
    stop_process "${DESKTOP_PIDS[@]}"
    for d in "${DESKTOP_DIRS[@]}"; do rm -rf "$d"; done
    DESKTOP_PIDS=() DESKTOP_DIRS=()
}

start_openbox() {
    command -v openbox >/dev/null || { echo "openbox is not installed" >&2; return 1; }
    local log pid check name
    log=$(mktemp /tmp/orvanta-openbox.XXXXXX)
    DESKTOP_DIRS+=("$log")
    openbox --sm-disable ${1:+--config-file "$1"} >"$log" 2>&1 &
    pid=$!
    DESKTOP_PIDS+=("$pid")
    # Managing: the root window names openbox's check window, which names openbox.
    for _ in $(seq 100); do
        runs "$pid" || break
        check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | sed -n 's/.*window id # //p')
        if [ -n "$check" ]; then
            name=$(xprop -id "$check" _NET_WM_NAME 2>/dev/null)
            case $name in *'"Openbox"'*) return 0 ;; esac
        fi
        sleep 0.05
    done
    echo "openbox did not start: $(cat "$log")" >&2
    return 1
}

start_weston() {
    command -v weston >/dev/null || { echo "weston is not installed" >&2; return 1; }
    local dir pid socket=orvanta-$$
    dir=$(mktemp -d /tmp/orvanta-weston.XXXXXX)
    chmod 700 "$dir"
    DESKTOP_DIRS+=("$dir")
    XDG_RUNTIME_DIR=$dir weston --backend=headless-backend.so --use-pixman --socket="$socket" \
        --width=1280 --height=1024 --idle-time=0 "$@" >"$dir/weston.log" 2>&1 &
    pid=$!
    DESKTOP_PIDS+=("$pid")
    for _ in $(seq 100); do
        runs "$pid" || break
        if [ -S "$dir/$socket" ]; then
            export XDG_RUNTIME_DIR=$dir WAYLAND_DISPLAY=$socket GDK_BACKEND=wayland
            unset DISPLAY
            return 0
        fi
        sleep 0.05
    done
    echo "weston did not start: $(cat "$dir/weston.log")" >&2
    return 1
}
