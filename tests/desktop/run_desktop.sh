#!/usr/bin/env bash
# run_desktop.sh none|openbox|weston PROGRAM [ARGS...]: runs PROGRAM on the
# display it is given as it is (none), with openbox managing it, or on a
# headless weston of its own instead; ORVANTA_TEST_DESKTOP tells it which.
# Exit 77 (skipped) only when weston cannot run here.
source "$(dirname "${BASH_SOURCE[0]}")/../support/desktops.bash"
trap stop_desktops EXIT
mode=$1
shift
case $mode in
    none) ;;
    openbox) start_openbox || exit 1 ;;
    weston) start_weston || exit 77 ;;
    *) echo "unknown desktop $mode" >&2; exit 2 ;;
esac
ORVANTA_TEST_DESKTOP=$mode "$@"
