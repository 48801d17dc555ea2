#!/usr/bin/env bash
# Started by the harness in place of the program: notes the launch time,
# starts the map watcher, then becomes the program (exec), so the process
# tree the harness measures is the program's own (the watcher ends when the
# main window is mapped, long before memory is sampled).
#   launch.sh MAPWATCH MAP_TSV TITLE_PREFIX PROGRAM [ARGS...]
# Appends "<command>.<run>\t<seconds from launch to map>" to MAP_TSV; the
# run label comes from the harness's per-run folder ($PB_PROFILE's parent).
t0=$EPOCHREALTIME
mapwatch=$1 map_tsv=$2 title=$3
shift 3
label=$(basename "$(dirname "${PB_PROFILE:-/unknown/unknown}")")
{
    out=$("$mapwatch" "$title" "$t0" 30 2>&1)
    printf '%s\t%s\n' "$label" "$out" >> "$map_tsv"
} </dev/null >/dev/null 2>&1 &
exec "$@"
