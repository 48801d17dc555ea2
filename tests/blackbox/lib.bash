# Shared by the black-box scripts: sourced, not run. Arguments of the script:
#   $1 the program  $2 folder holding help.htm  $3 loopback port  $4 output folder
# Gives: $APP_DIR (the program's own folder, fresh), $SITE_LOG, start_site,
# start_program, window_id TITLE, window_shown TITLE, wait_request PATH,
# wait_start_pages, click_at WID X Y, shot NAME, fail MSG, complaints KINDS,
# and cleans up on exit.
set -u
PROGRAM=$1 DATA_DIR=$2 PORT=$3 OUT=$4
# The black-box build of the program opens its pages on this port.
export ORVANTA_BLACKBOX_SITE_PORT=$PORT
mkdir -p "$OUT"
: > "$OUT/program.log"  # this run's own lines only
APP_DIR=$(mktemp -d /tmp/orvanta-bb.XXXXXX)
cp "$PROGRAM" "$APP_DIR/orvanta"
cp "$(dirname "$PROGRAM")/orvanta-webkit.so" "$APP_DIR/"
cp "$DATA_DIR"/help.htm "$APP_DIR/" 2>/dev/null || true
SITE_LOG=$APP_DIR/site.log
: > "$SITE_LOG"
PIDS=()

cleanup() {
    for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null; done
    for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null; done
    rm -rf "$APP_DIR"
    # A window manager or compositor the script started (support/desktops.bash), after its clients.
    if declare -F stop_desktops >/dev/null; then stop_desktops; fi
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# start_site [SERVER [ARGS...]]: the loopback site on $PORT, logging into
# $SITE_LOG (site_server.py unless another server of this folder is named).
start_site() {
    local server=${1:-site_server.py}
    shift $(($# > 0 ? 1 : 0))
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/$server" "$PORT" "$SITE_LOG" "$@" &
    PIDS+=($!)
    for _ in $(seq 50); do
        (exec 3<>/dev/tcp/127.0.0.1/"$PORT") 2>/dev/null && return 0
        sleep 0.1
    done
    fail "site server did not start on port $PORT"
}

# Starts the program; sets PROGRAM_PID.
start_program() {
    "$APP_DIR/orvanta" >>"$OUT/program.log" 2>&1 &
    PROGRAM_PID=$!
    PIDS+=($PROGRAM_PID)
}

# Waits for a visible window with this exact title; prints its id. A window
# whose program has ended is passed over: the display takes such a window
# down only once it has seen the program's connection close, which on a busy
# machine can come after a new start of the program has already begun.
window_id() {
    local id re pid prop
    re=$(printf '%s' "$1" | sed 's/[][\.*^$()+?{}|]/\\&/g')
    for _ in $(seq 100); do
        for id in $(xdotool search --onlyvisible --name "^$re\$" 2>/dev/null); do
            prop=$(xprop -id "$id" _NET_WM_PID 2>/dev/null) || continue    # gone already
            case $prop in *" = "*) pid=${prop##* = } ;; *) pid= ;; esac
            if [ -z "$pid" ] || [ -n "$(readlink "/proc/$pid/exe" 2>/dev/null)" ]; then
                echo "$id"
                return 0
            fi
        done
        sleep 0.1
    done
    return 1
}

# Waits until the site has been asked for this path (with query).
wait_request() {
    for _ in $(seq 100); do
        grep -qxF -- "$1" "$SITE_LOG" && return 0
        sleep 0.1
    done
    fail "no request for $1; got: $(tr '\n' ' ' < "$SITE_LOG")"
}

# The start pages of the black-box build: Home's and the four shops'.
START_PAGES=("/home" "/index.php?ref=2530&cPath=145&affiliate_banner_id=2"
             "/index.php?ref=30&cPath=0&affiliate_banner_id=2" "/track?to=mysupersales"
             "/affiliate/idevaffiliate.php?id=175")
# Waits until every pane has asked the site for its start page.
wait_start_pages() {
    local p
    for p in "${START_PAGES[@]}"; do wait_request "$p"; done
}

shot() { import -window root "$OUT/$1.png"; }

# Clicks at x,y inside window $1.
click_at() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# True while a visible window with this exact title exists.
window_shown() {
    local re
    re=$(printf '%s' "$1" | sed 's/[][\.*^$()+?{}|]/\\&/g')
    xdotool search --onlyvisible --name "^$re\$" >/dev/null 2>&1
}

# The lines of the program's log where something complained, of the kinds
# $1 ('WARNING|CRITICAL'). The one line let through is the print dialog's
# printer backend finding no system bus, which the test machine lacks.
complaints() {
    grep -E "($1) \*\*" "$OUT/program.log" |
        grep -vE "WARNING \*\*: [0-9:.]+: Couldn't connect to D-Bus system bus, " || true
}
