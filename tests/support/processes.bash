# Sourced: the processes a script started, told apart from whatever has their
# number now. A child that has ended is reaped by bash at once, and on a busy
# machine its number goes to another process within seconds (the numbers go
# round 32,768 in well under a minute while suites run), so a plain
# `kill $pid` or `kill -0 $pid` may hit or see someone else's process.
# Call these in the shell that started the process (not inside $(...)).
#   runs PID              true while that child of this shell runs
#   stop_process [-SIG] PID...  sends SIG (TERM) to those that still run, KILL to
#                               any still there 10 s later (strace -f, for one,
#                               outlives a TERM while its program runs), and reaps them all
#   wait_ended PID [SECONDS]    true once that child of this shell has ended (10 s at most)

runs() {
    local stat
    { IFS= read -r stat < "/proc/$1/stat"; } 2>/dev/null || return 1
    stat=${stat##*) }
    # shellcheck disable=SC2086  # state, parent
    set -- $stat
    [ "$1" != Z ] && [ "$2" = "$BASHPID" ]
}

stop_process() {
    local sig=-TERM p
    case ${1:-} in -*) sig=$1; shift ;; esac
    for p in "$@"; do runs "$p" && kill "$sig" "$p" 2>/dev/null; done
    for p in "$@"; do wait_ended "$p" 10 || kill -KILL "$p" 2>/dev/null || true; done
    for p in "$@"; do wait "$p" 2>/dev/null || true; done  # 128 + the signal: no failure for a set -e caller
    return 0
}

wait_ended() {
    local tenths=$(( ${2:-10} * 10 ))
    for _ in $(seq "$tenths"); do runs "$1" || return 0; sleep 0.1; done
    ! runs "$1"
}
