#!/usr/bin/env bash
# make demo: the program working without a network. Starts the demo site on a
# free 127.0.0.1 port, builds a second copy of the program whose six
# addresses point at it (a build folder and a program folder of its own, so
# its lists never mix with the real ones), runs it, and stops the site when
# the program ends.
#
# The addresses are fixed at build time, so the port is chosen first: the
# site takes the port of the last demo build when that is still free (no
# rebuild), otherwise any free port, and holds it while the demo copy is
# configured for it; only main.cpp and the catalogue recompile then.
#   run.sh [BUILD_FOLDER [PROGRAM_FOLDER]]   (default build-demo/ and bin-demo/)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${1:-$ROOT/build-demo}
APP=${2:-$ROOT/bin-demo}
JOBS=${JOBS:-$(nproc)}
mkdir -p "$BUILD" "$APP"

# A demo program already running from that folder: the new one only brings
# it forward, and the site that the first one uses stays up.
# The program holds a lock on the folder itself.
if [ -x "$APP/orvanta" ] && ! flock -n "$APP" true; then
    echo "The demo is already running; bringing its window forward."
    exec "$APP/orvanta"
fi

last_port=$(sed -n 's|^ORVANTA_HOME_PAGE:STRING=http://127\.0\.0\.1:\([0-9]*\)/$|\1|p' "$BUILD/CMakeCache.txt" 2>/dev/null || true)
PORT_FILE=$BUILD/demo-site.port
rm -f "$PORT_FILE"
/usr/bin/python3 "$ROOT/data/demo/serve.py" "$PORT_FILE" "$last_port" $$ 2>"$BUILD/demo-site.log" &
SITE_PID=$!
stop_site() {
    kill "$SITE_PID" 2>/dev/null || true
    wait "$SITE_PID" 2>/dev/null || true
}
trap stop_site EXIT
trap 'exit 130' INT TERM HUP

for _ in $(seq 100); do
    [ -s "$PORT_FILE" ] && break
    kill -0 "$SITE_PID" 2>/dev/null || { cat "$BUILD/demo-site.log" >&2; exit 1; }
    sleep 0.1
done
PORT=$(cat "$PORT_FILE")
[ -n "$PORT" ] || { echo "demo: the site did not start" >&2; exit 1; }
H=127.0.0.1:$PORT

# Each shop is a folder of the one site: a host may carry a path.
cmake -S "$ROOT" -B "$BUILD" -DORVANTA_TESTS=OFF -DORVANTA_APP_DIR="$APP" \
    -DORVANTA_HOME_PAGE="http://$H/" \
    -DORVANTA_SWAGVAULT_HOST="$H/swagvault" \
    -DORVANTA_EGRICH_HOST="$H/egrich" \
    -DORVANTA_MYSUPERSALES_HOST="$H/mysupersales" \
    -DORVANTA_BROGAME_HOST="$H/brogame" \
    -DORVANTA_TRACKING_LINK="http://$H/track/click?aff=orvanta&to=mysupersales" \
    ${CMAKE_FLAGS:-} >"$BUILD/demo-configure.log" || { cat "$BUILD/demo-configure.log" >&2; exit 1; }
cmake --build "$BUILD" --target orvanta -j "$JOBS"

echo "Demo site on http://$H/ (site log: $BUILD/demo-site.log)."
echo "The demo keeps its lists in $APP. Quit the program to stop the site."
status=0
"$APP/orvanta" || status=$?
exit "$status"
