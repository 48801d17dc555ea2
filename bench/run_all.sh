#!/usr/bin/env bash
# `make bench`: runs every benchmark script in bench/ (bench/*.sh), the
# start-up benchmark first, each with the main build folder as its argument.
#   bench/run_all.sh [MAIN_BUILD_DIR]
# Exits non-zero when any of them failed; each one still runs.
set -u
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD=${1:-build}
status=0 ran=()
for script in "$HERE/startup.sh" "$HERE"/*.sh; do
    name=$(basename "$script")
    [ -f "$script" ] || continue
    [ "$name" = run_all.sh ] && continue
    case " ${ran[*]-} " in *" $name "*) continue ;; esac
    ran+=("$name")
    echo "== bench/$name" >&2
    if ! bash "$script" "$BUILD"; then
        echo "== bench/$name FAILED" >&2
        status=1
    fi
done
exit $status
