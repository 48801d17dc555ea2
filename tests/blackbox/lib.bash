# Shared by the black-box scripts: sourced, not run. Arguments of the script:
#   $1 the program  $2 folder holding help.htm  $3 loopback port  $4 output folder
# Gives: $APP_DIR (the program's own folder, fresh), $SITE_LOG, start_site,
# start_program, window_id TITLE, window_shown TITLE, wait_gone TITLE,
# wait_request PATH, wait_start_pages, click_at WID X Y, choose_menu_item,
# shot NAME, pixel_of SHOT X Y, wait_pixel X Y COLOUR [not], within SECONDS
# COMMAND..., fail MSG, complaints KINDS, runs, stop_process and wait_ended
# (support/processes.bash), and cleans up on exit: the processes in PIDS
# that still run, the program's folder.
# Every wait is for a state the script reads, never a fixed time; the limits
# are long, as a machine busy with other suites can take seconds for a step.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/../support/processes.bash"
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
    stop_process "${PIDS[@]}"
    rm -rf "$APP_DIR"
    # A window manager or compositor the script started (support/desktops.bash), after its clients.
    if declare -F stop_desktops >/dev/null; then stop_desktops; fi
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# within SECONDS COMMAND...: runs COMMAND every 0.1 s until it succeeds
# (true) or SECONDS have passed (false).
within() {
    local end=$((SECONDS + $1))
    shift
    while :; do
        "$@" && return 0
        [ "$SECONDS" -ge "$end" ] && return 1
        sleep 0.1
    done
}

# start_site [SERVER [ARGS...]]: the loopback site on $PORT, logging into
# $SITE_LOG (site_server.py unless another server of this folder is named).
start_site() {
    local server=${1:-site_server.py}
    shift $(($# > 0 ? 1 : 0))
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/$server" "$PORT" "$SITE_LOG" "$@" &
    PIDS+=($!)
    within 30 site_answers || fail "site server did not start on port $PORT"
}

site_answers() { (exec 3<>/dev/tcp/127.0.0.1/"$PORT") 2>/dev/null; }

# Starts the program; sets PROGRAM_PID. Only once the windows of an earlier
# run have gone from the display: until then a new window could not be told
# from an old one the display has not taken down yet.
start_program() {
    wait_gone "Orvanta - (WOW)"
    "$APP_DIR/orvanta" >>"$OUT/program.log" 2>&1 &
    PROGRAM_PID=$!
    PIDS+=($PROGRAM_PID)
}

# The visible window with this exact title, once there is one: its id.
# A window whose program has ended is passed over: the display takes such a
# window down only once it has seen the program's connection close, which
# on a busy machine can come after a new start of the program has already
# begun. Its program is told by the running file, not by the number alone,
# which may already be another process's. The program's message boxes bear
# the main window's title: for that title, windows over another (transient
# for it) are passed over too. An id is good only while that window lasts:
# a script finds it again after anything that may replace it.
window_id() {
    local re
    re=$(printf '%s' "$1" | sed 's/[][\.*^$()+?{}|]/\\&/g')
    within 30 live_window "^$re\$" "$([ "$1" = "Orvanta - (WOW)" ] && echo main)"
}
live_window() {
    local id pid prop
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
        if [ "$2" = main ]; then
            prop=$(xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null) || continue
            [[ $prop == *"window id"* ]] && continue
        fi
        prop=$(xprop -id "$id" _NET_WM_PID 2>/dev/null) || continue    # gone already
        case $prop in *" = "*) pid=${prop##* = } ;; *) pid= ;; esac
        if [ -z "$pid" ] || [[ $(readlink "/proc/$pid/exe" 2>/dev/null) == */orvanta ]]; then
            echo "$id"
            return 0
        fi
    done
    return 1
}

# wait_request PATH [SECONDS]: waits until the site has been asked for this
# path (with query).
wait_request() {
    within "${2:-30}" grep -qxF -- "$1" "$SITE_LOG" || fail "no request for $1; got: $(tr '\n' ' ' < "$SITE_LOG")"
}

# The start pages of the black-box build: Home's and the four shops'.
START_PAGES=("/home" "/index.php?ref=2530&cPath=145&affiliate_banner_id=2"
             "/index.php?ref=30&cPath=0&affiliate_banner_id=2" "/track?to=mysupersales"
             "/affiliate/idevaffiliate.php?id=175")
# Waits until every pane has asked the site for its start page: a minute,
# as a start the engine lost is loaded again only once its web process has
# had 30 s to come up.
wait_start_pages() {
    local p
    for p in "${START_PAGES[@]}"; do wait_request "$p" 60; done
}

shot() { import -window root "$OUT/$1.png"; }

# The colour at x,y of screenshot $1, as RRGGBB.
pixel_of() { convert "$OUT/$1.png" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }

# wait_steady NAME [GEOMETRY]: takes screenshots as NAME.png until two in a
# row are the same in GEOMETRY (WxH+X+Y; the whole screen without): the
# pages have painted and no tab's spinner turns, so every load has ended.
wait_steady() {
    local area=${2:-}
    crop() { if [ -n "$area" ]; then convert "$OUT/$1.png" -crop "$area" +repage "$OUT/$1.area.png"; else cp "$OUT/$1.png" "$OUT/$1.area.png"; fi; }
    same_twice() {
        cp "$OUT/$1.area.png" "$OUT/$1.before.png"
        sleep 0.2
        shot "$1"
        crop "$1"
        [ "$(compare -metric AE "$OUT/$1.before.png" "$OUT/$1.area.png" null: 2>&1)" = 0 ]
    }
    shot "$1"
    crop "$1"
    within 30 same_twice "$1" || fail "$1: the screen did not come to rest"
    rm -f "$OUT/$1.before.png" "$OUT/$1.area.png"
}

# wait_pixel X Y COLOUR [not]: waits until the screen's colour at x,y is
# (or is no longer) COLOUR (RRGGBB); the last look is kept as pixel.png.
wait_pixel() {
    local want=${4:-is}
    pixel_is() {
        shot pixel
        if [ "$want" = not ]; then [ "$(pixel_of pixel "$1" "$2")" != "$3" ]; else [ "$(pixel_of pixel "$1" "$2")" = "$3" ]; fi
    }
    within 30 pixel_is "$1" "$2" "$3" ||
        fail "the colour at $1,$2 did not become ${want/is/}$3 (it is $(pixel_of pixel "$1" "$2"))"
}

# answer_box MAIN KEY...: sends the keys to the message box over main
# window MAIN (a window of the same title), once there is one.
answer_box() {
    box_of() { xdotool search --onlyvisible --name '^Orvanta - \(WOW\)$' 2>/dev/null | grep -vx "$1" | head -n 1 | grep .; }
    local box main=$1
    shift
    box=$(within 30 box_of "$main") || fail "no message box to answer with $*"
    xdotool windowfocus --sync "$box" key "$@"
}

# Clicks at x,y inside window $1.
click_at() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# True while a visible window with this exact title exists.
window_shown() {
    local re
    re=$(printf '%s' "$1" | sed 's/[][\.*^$()+?{}|]/\\&/g')
    [ -n "$(xdotool search --onlyvisible --name "^$re\$" 2>/dev/null)" ]
}

# Waits until no window with this exact title is shown.
wait_gone() { within 30 window_gone "$1" || fail "'$1' is still open"; }
window_gone() { ! window_shown "$1"; }

# The windows shown now, for wait_new_window.
shown_windows() { xdotool search --onlyvisible --name '' 2>/dev/null | sort; }
# wait_new_window BEFORE: waits for a window (wider than 20 px: a menu, not
# a tooltip's shadow) shown now that is not in BEFORE (shown_windows);
# sets NEW_WINDOW and its X Y WIDTH HEIGHT.
wait_new_window() {
    new_window() {
        local w
        for w in $(comm -13 <(echo "$1") <(shown_windows)); do
            eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)" || continue
            [ "${WIDTH:-0}" -gt 20 ] && { NEW_WINDOW=$w; return 0; }
        done
        return 1
    }
    within 30 new_window "$1"
}
# Waits until window $1 is no longer shown (closed, or gone altogether).
wait_window_closed() {
    window_closed() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
    within 30 window_closed "$1" || fail "window $1 is still shown"
}

# Clicks the menu-bar entry of window $1 at x $2, then item $3 (1-based) of
# the $4 items of the drop-down that opens: a window of its own, found as
# the one that was not there before the click, and clicked once it shows
# (with a fifth argument, a screenshot of that name is taken first).
MENU_Y=12
choose_menu_item() {
    local before
    before=$(shown_windows)
    click_at "$1" "$2" "$MENU_Y"
    wait_new_window "$before" || fail "no drop-down opened at x $2"
    [ -n "${5:-}" ] && shot "$5"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT * (2 * $3 - 1) / (2 * $4))) click 1
}

# The lines of the program's log where something complained, of the kinds
# $1 ('WARNING|CRITICAL'). The one line let through is the print dialog's
# printer backend finding no system bus, which the test machine lacks.
complaints() {
    grep -E "($1) \*\*" "$OUT/program.log" |
        grep -vE "WARNING \*\*: [0-9:.]+: Couldn't connect to D-Bus system bus, " || true
}
