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
# configured for it; only main.cpp and the catalogue recompile then. With
# DEMO_PORT set (make demo DEMO_PORT=8080) the site takes that port or none.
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

DEMO_PORT=${DEMO_PORT:-}
if [ -n "$DEMO_PORT" ]; then
    [[ "$DEMO_PORT" =~ ^[0-9]+$ ]] && [ "$DEMO_PORT" -ge 1 ] && [ "$DEMO_PORT" -le 65535 ] ||
        { echo "demo: DEMO_PORT must be a port number from 1 to 65535, not '$DEMO_PORT'" >&2; exit 2; }
    wanted_port=$DEMO_PORT
else
    wanted_port=$(sed -n 's|^ORVANTA_HOME_PAGE:STRING=http://127\.0\.0\.1:\([0-9]*\)/$|\1|p' "$BUILD/CMakeCache.txt" 2>/dev/null || true)
fi
PORT_FILE=$BUILD/demo-site.port
rm -f "$PORT_FILE"
/usr/bin/python3 "$ROOT/data/demo/serve.py" "$PORT_FILE" "$wanted_port" $$ 2>"$BUILD/demo-site.log" &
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
# The site takes another port where the one asked for is taken: that is for the last build's only.
[ -z "$DEMO_PORT" ] || [ "$PORT" = "$DEMO_PORT" ] ||
    { echo "demo: port $DEMO_PORT on 127.0.0.1 cannot be had (in use, or kept for root); choose another DEMO_PORT" >&2; exit 1; }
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
