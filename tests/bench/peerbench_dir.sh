#!/usr/bin/env bash
# The benchmarks find the shared peerbench harness beside the repository,
# from a worktree too, and say in one line how to give it where it is not.
#   tests/bench/peerbench_dir.sh BENCH/peerbench.bash
set -uo pipefail
HELPER=$1
TOP=$(mktemp -d)
trap 'rm -rf "$TOP"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

git init -q "$TOP/main" && git -C "$TOP/main" -c user.name=t -c user.email=t@t commit -q --allow-empty -m start ||
    { echo "no git repository can be made here" >&2; exit 1; }
git -C "$TOP/main" worktree add -q "$TOP/elsewhere/wt" -b wt 2>/dev/null || { echo "no worktree" >&2; exit 1; }
mkdir -p "$TOP/shared/peerbench"
touch "$TOP/shared/peerbench/measure_peers.sh"

# Sets PEERBENCH_DIR as the benchmark would from ROOT, or prints why not.
found() {
    (unset PEERBENCH_DIR; [ -n "${2:-}" ] && export PEERBENCH_DIR=$2
     . "$HELPER"; peerbench_dir "$1" measure_peers.sh && echo "$PEERBENCH_DIR")
}

[ "$(found "$TOP/main" 2>&1)" = "$TOP/shared/peerbench" ] || fail "from the main checkout: $(found "$TOP/main" 2>&1)"
[ "$(found "$TOP/elsewhere/wt" 2>&1)" = "$TOP/shared/peerbench" ] ||
    fail "from a worktree: $(found "$TOP/elsewhere/wt" 2>&1)"
[ "$(found "$TOP/elsewhere/wt" "$TOP/shared/peerbench" 2>&1)" = "$TOP/shared/peerbench" ] ||
    fail "given: $(found "$TOP/elsewhere/wt" "$TOP/shared/peerbench" 2>&1)"

# Given wrongly, or nowhere: one line, naming PEERBENCH_DIR, and a failure.
for given in "$TOP/nothing" ""; do
    out=$(found "$TOP/elsewhere/wt" "$given" 2>&1) && fail "found '$out' with '$given'"
    [ "$(printf '%s\n' "$out" | wc -l)" = 1 ] || fail "more than one line: $out"
    case $out in *PEERBENCH_DIR*) ;; *) fail "PEERBENCH_DIR not named: $out" ;; esac
    rm -rf "$TOP/shared"
done
# Without a git checkout at all, beside ../shared only.
mkdir -p "$TOP/plain/tree" "$TOP/plain/shared/peerbench" && touch "$TOP/plain/shared/peerbench/measure_peers.sh"
[ "$(found "$TOP/plain/tree" 2>&1)" = "$TOP/plain/shared/peerbench" ] || fail "no git: $(found "$TOP/plain/tree" 2>&1)"

[ "$failures" = 0 ] && echo "peerbench_dir: all cases passed"
exit $((failures > 0))
