#!/usr/bin/env bash
# The installed desktop entry and AppStream metadata pass the desktop's own
# validators with no error and no warning, name the program by one id and its
# home page as built, and point at an icon that is installed; the man page
# renders without warnings.
# Arguments: the build folder, the application id, an output folder.
set -u
BUILD=$1 ID=$2 OUT=$3
mkdir -p "$OUT"
fail() { echo "FAIL: $*" >&2; exit 1; }
T=$(mktemp -d /tmp/orvanta-validate.XXXXXX)
trap 'rm -rf "$T"' EXIT
DESTDIR=$T cmake --install "$BUILD" --prefix /usr >"$OUT/install.log" 2>&1 || fail "install: $(tail -5 "$OUT/install.log")"
SHARE=$T/usr/share
DESKTOP=$SHARE/applications/$ID.desktop
METAINFO=$SHARE/metainfo/$ID.metainfo.xml

desktop-file-validate "$DESKTOP" >"$OUT/desktop.txt" 2>&1 || fail "desktop-file-validate: $(cat "$OUT/desktop.txt")"
grep -Eiq 'error|warning' "$OUT/desktop.txt" && fail "desktop-file-validate: $(cat "$OUT/desktop.txt")"
appstreamcli validate --no-net "$METAINFO" >"$OUT/metainfo.txt" 2>&1 || fail "appstreamcli: $(cat "$OUT/metainfo.txt")"
grep -Eq '^[EW]:' "$OUT/metainfo.txt" && fail "appstreamcli: $(cat "$OUT/metainfo.txt")"

# One id everywhere.
key() { sed -n "s/^$1=//p" "$DESKTOP"; }
[ "$(key Icon)" = "$ID" ] || fail "Icon=$(key Icon)"
[ "$(key StartupWMClass)" = "$ID" ] || fail "StartupWMClass=$(key StartupWMClass)"
[ -x "$T/usr/bin/$(key Exec)" ] || fail "Exec=$(key Exec) is not the installed program"
grep -q "<id>$ID</id>" "$METAINFO" || fail "metainfo id"
grep -q "<launchable type=\"desktop-id\">$ID.desktop</launchable>" "$METAINFO" || fail "metainfo launchable"
# The home page named is the one the program was built with.
HOME_PAGE=$(sed -n 's/^ORVANTA_HOME_PAGE:STRING=//p' "$BUILD/CMakeCache.txt" | sed 's/&/\&amp;/g; s/</\&lt;/g; s/>/\&gt;/g')
grep -qF "<url type=\"homepage\">$HOME_PAGE</url>" "$METAINFO" ||
    fail "metainfo home page: $(grep homepage "$METAINFO"), built with $HOME_PAGE"
for size in 16 32 48 64 128 256; do
    png=$SHARE/icons/hicolor/${size}x${size}/apps/$ID.png
    [ "$(identify -format '%w x %h' "$png" 2>&1)" = "$size x $size" ] || fail "$png: $(identify "$png" 2>&1)"
done
grep -q '<svg' "$SHARE/icons/hicolor/scalable/apps/$ID.svg" || fail "no scalable icon"

MANWIDTH=80 man --warnings -l "$SHARE/man/man1/orvanta.1" >/dev/null 2>"$OUT/man.txt" || fail "man: $(cat "$OUT/man.txt")"
[ -s "$OUT/man.txt" ] && fail "man: $(cat "$OUT/man.txt")"
echo PASS
