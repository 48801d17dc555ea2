#!/usr/bin/env bash
# Started by the harness in place of the program: notes the launch time,
# starts the map watcher and the CPU sampler, then becomes the program
# (exec), so the process tree the harness measures is the program's own (the
# watcher ends when the main window is mapped, the sampler a second after
# the fifth page loaded, before memory is sampled).
#   launch.sh MAPWATCH MAP_TSV TITLE_PREFIX PROGRAM [ARGS...]
# Appends "<command>.<run>\t<seconds from launch to map>" to MAP_TSV and,
# when STARTUP_CPU_TSV is set, "<command>.<run>\t<cpu_s>..." to that file
# (startup/treestat.py). The run label comes from the harness's per-run
# folder ($PB_PROFILE's parent), which also holds the fixture's server.log.
t0=$EPOCHREALTIME
mapwatch=$1 map_tsv=$2 title=$3
shift 3
run_dir=$(dirname "${PB_PROFILE:-/unknown/unknown}")
label=$(basename "$run_dir")
# What else the machine was doing at launch: its load average, and the web
# processes (WebKit's, Chromium's) of other programs: those not on this
# harness's X display (the last run's may still be ending).
if [ -n "${STARTUP_ENV_TSV:-}" ]; then
    others=0
    for comm in /proc/[0-9]*/comm; do
        read -r c < "$comm" 2>/dev/null || continue
        case $c in
            WebKitWebProces* | chromium*)
                tr '\0' '\n' < "${comm%/comm}/environ" 2>/dev/null | grep -qxF "DISPLAY=${DISPLAY:-none}" ||
                    others=$((others + 1)) ;;
        esac
    done
    read -r load1 _ < /proc/loadavg
    printf '%s\t%s\t%s\n' "$label" "$load1" "$others" >> "$STARTUP_ENV_TSV"
fi
{
    out=$("$mapwatch" "$title" "$t0" 30 2>&1)
    printf '%s\t%s\n' "$label" "$out" >> "$map_tsv"
} </dev/null >/dev/null 2>&1 &
if [ -n "${STARTUP_CPU_TSV:-}" ]; then
    # The harness started us in a session of our own: $$ is its id.
    python3 "$(dirname "${BASH_SOURCE[0]}")/treestat.py" "$run_dir" "$$" "$STARTUP_CPU_TSV" "$label" \
        </dev/null >/dev/null 2>&1 &
fi
exec "$@"
