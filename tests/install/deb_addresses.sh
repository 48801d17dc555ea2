#!/usr/bin/env bash
# `make deb` with two address variables of its own: the package is built in a
# temporary folder, and the program in it holds the two given addresses (one
# with ? and & in it) and the placeholders of the four not given, and its
# metadata (the package's Homepage, the AppStream home page) names the given
# home page. Then the
# packaged program, run from the unpacked package on a network of its own
# (loopback only: nothing can leave the machine, and no other test's port is
# in the way), asks the loopback site for the two given start pages.
# Too slow for the suite (a whole package build): `make test-deb` runs it.
# Argument: an output folder for the logs and the screenshot (default build/test-deb).
set -u
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
PORT=19599
HOME_PAGE="http://127.0.0.1:$PORT/packaged/home?from=deb&to=all"
BROGAME="127.0.0.1:$PORT/brogame"
BROGAME_START="/brogame/affiliate/idevaffiliate.php?id=175"
fail() { echo "FAIL: $*" >&2; exit 1; }

# The run inside the network namespace: arguments the unpacked root, the output folder.
if [ "${1:-}" = --inside ]; then
    ROOTFS=$2 OUT=$3
    ip link set lo up || fail "no loopback in the new network"
    LOG=$OUT/site.log
    : > "$LOG"
    /usr/bin/python3 "$ROOT/tests/blackbox/site_server.py" "$PORT" "$LOG" &
    site=$!
    trap 'kill $site ${program:-} 2>/dev/null; wait 2>/dev/null' EXIT
    for _ in $(seq 50); do (exec 3<>/dev/tcp/127.0.0.1/"$PORT") 2>/dev/null && break; sleep 0.1; done
    mkdir -p "$OUT/home"
    env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME HOME="$OUT/home" DBUS_SESSION_BUS_ADDRESS=disabled: \
        "$ROOTFS/usr/bin/orvanta" > "$OUT/program.log" 2>&1 &
    program=$!
    for path in "${HOME_PAGE#http://127.0.0.1:"$PORT"}" "$BROGAME_START"; do
        for _ in $(seq 150); do grep -qxF -- "$path" "$LOG" && break; sleep 0.1; done
        grep -qxF -- "$path" "$LOG" || fail "the packaged program did not ask for $path; the site got: $(tr '\n' ' ' < "$LOG")
$(cat "$OUT/program.log")"
    done
    sleep 1
    import -window root "$OUT/packaged.png"
    echo "the packaged program opened both given addresses"
    exit 0
fi

OUT=${1:-$ROOT/build/test-deb}
rm -rf "$OUT" && mkdir -p "$OUT"
OUT=$(cd "$OUT" && pwd)
if unshare -n true 2>/dev/null; then NEW_NET=(unshare -n)
elif unshare -rn true 2>/dev/null; then NEW_NET=(unshare -rn)
else echo "no network namespaces here: the packaged program cannot be run apart"; exit 77
fi
T=$(mktemp -d /tmp/orvanta-deb.XXXXXX)
trap 'rm -rf "$T"' EXIT

echo "building the package (minutes)..."
make -C "$ROOT" deb BUILD="$T/build" DIST="$T/dist" JOBS="${JOBS:-4}" \
    ORVANTA_HOME_PAGE="$HOME_PAGE" ORVANTA_BROGAME_HOST="$BROGAME" > "$OUT/make-deb.log" 2>&1 ||
    fail "make deb: $(tail -n 20 "$OUT/make-deb.log")"
debs=("$T"/dist/orvanta_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "make deb left ${debs[*]}"
dpkg-deb -x "${debs[0]}" "$T/root" || fail "cannot unpack ${debs[0]}"

PROGRAM=$T/root/usr/bin/orvanta
holds() { grep -qaF -- "$1" "$PROGRAM"; }
for a in "$HOME_PAGE" "$BROGAME"; do holds "$a" || fail "the packaged program does not hold $a"; done
for a in "http://www.orvanta.example.org/" "www.brogame.example.com"; do
    holds "$a" && fail "the packaged program still holds the placeholder $a"
done
for a in "www.swagvault.example.com" "www.egrich.example.com" "www.mysupersales.example.com" \
         "http://track.example.net/click?aff=orvanta&to=mysupersales"; do
    holds "$a" || fail "an address not given lost its placeholder: $a"
done
echo "the packaged program holds the given addresses"
# The package's metadata names that home page too, not the placeholder.
[ "$(dpkg-deb -f "${debs[0]}" Homepage)" = "$HOME_PAGE" ] ||
    fail "the package's Homepage is $(dpkg-deb -f "${debs[0]}" Homepage)"
grep -qF "<url type=\"homepage\">${HOME_PAGE//&/&amp;}</url>" "$T/root/usr/share/metainfo/org.example.orvanta.metainfo.xml" ||
    fail "the package's metainfo names $(grep homepage "$T"/root/usr/share/metainfo/*.xml)"
echo "the package's metadata names the given home page"

"${NEW_NET[@]}" bash "$ROOT/tests/support/own_display.sh" bash "$ROOT/tests/install/deb_addresses.sh" --inside "$T/root" "$OUT" || exit 1
echo PASS
