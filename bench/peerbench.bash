# Finds the shared peerbench harness for a benchmark (sourced):
#   peerbench_dir ROOT FILE   sets PEERBENCH_DIR to the harness folder holding
#                             FILE (measure_peers.sh, fixture_server.py), or
#                             says in one line how to give it, and fails.
# PEERBENCH_DIR given in the environment is taken as it is. Else the harness
# is looked for beside the repository, ../shared/peerbench, from the main
# checkout as well: a worktree (git worktree add) lies elsewhere, but shares
# the main checkout's .git.
peerbench_dir() {
    local root=$1 file=$2 main candidates=() c
    if [ -n "${PEERBENCH_DIR:-}" ]; then
        [ -f "$PEERBENCH_DIR/$file" ] && return 0
        printf 'PEERBENCH_DIR=%s holds no %s: give the peerbench harness folder\n' "$PEERBENCH_DIR" "$file" >&2
        return 1
    fi
    candidates+=("$(realpath -m "$root/../shared/peerbench")")
    if main=$(git -C "$root" rev-parse --path-format=absolute --git-common-dir 2>/dev/null); then
        c=$(realpath -m "$(dirname "$main")/../shared/peerbench")
        [ "$c" = "${candidates[0]}" ] || candidates+=("$c")
    fi
    for c in "${candidates[@]}"; do
        if [ -f "$c/$file" ]; then
            PEERBENCH_DIR=$c
            return 0
        fi
    done
    printf 'no peerbench harness (%s) at %s: give its folder, e.g. PEERBENCH_DIR=/path/to/peerbench %s\n' \
        "$file" "${candidates[*]}" "$0" >&2
    return 1
}
