#!/usr/bin/env python3
"""CPU time and web-process launches of one start-up run of the program.

    treestat.py RUN_DIR SESSION_ID OUT_TSV LABEL [DELAY_S]

Started by launch.sh beside the program (the harness gives the program a
session of its own, so every process it starts, sandbox helpers included, has
SESSION_ID).  Waits until RUN_DIR/server.log, the fixture server's log, holds
the five load beacons p=0..4, then DELAY_S (default 1.0; the harness samples
memory at 2 s) and appends one line to OUT_TSV:

    LABEL  cpu_s  web_procs  web_spread_s  procs

cpu_s: user + system time summed over the session's processes (launch.sh's
own helpers left out), with what their reaped children used.
web_procs: WebKitWebProcess processes; web_spread_s: from the first of them
to start to the last (kernel start times, 1/CLK_TCK resolution).
Gives up after 30 s without the five beacons (writes nothing).
"""

import os
import sys
import time

TICK = os.sysconf("SC_CLK_TCK")
# launch.sh's own helpers share the session: they are not the program's.
OWN_HELPERS = {"bash", "mapwatch", "python3", os.path.basename(os.path.realpath(sys.executable))}


def beacons(log):
    seen = set()
    try:
        with open(log, encoding="utf-8", errors="replace") as fh:
            for line in fh:
                f = line.split("\t")
                if len(f) > 7 and f[1] == "LOADED" and f[7] in ("0", "1", "2", "3", "4"):
                    seen.add(f[7])
    except FileNotFoundError:
        pass
    return len(seen)


def stat_of(pid):
    with open("/proc/%s/stat" % pid) as fh:
        data = fh.read()
    comm_end = data.rindex(")")
    rest = data[comm_end + 2:].split()
    # rest[0] is field 3 (state); utime is field 14, starttime field 22, session field 6
    return {"session": int(rest[3]), "utime": int(rest[11]), "stime": int(rest[12]),
            "cutime": int(rest[13]), "cstime": int(rest[14]), "start": int(rest[19])}


def main():
    run_dir, sid, out, label = sys.argv[1:5]
    delay = float(sys.argv[5]) if len(sys.argv) > 5 else 1.0
    sid = int(sid)
    log = os.path.join(run_dir, "server.log")
    deadline = time.time() + 30
    while beacons(log) < 5:
        if time.time() > deadline:
            return
        time.sleep(0.02)
    time.sleep(delay)
    cpu = 0
    procs = 0
    web_starts = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            s = stat_of(pid)
            if s["session"] != sid:
                continue
            exe = os.path.basename(os.readlink("/proc/%s/exe" % pid))
        except (OSError, ValueError):
            continue
        if exe in OWN_HELPERS or pid == str(os.getpid()):
            continue
        procs += 1
        cpu += s["utime"] + s["stime"] + s["cutime"] + s["cstime"]
        if exe == "WebKitWebProcess":
            web_starts.append(s["start"])
    spread = (max(web_starts) - min(web_starts)) / TICK if web_starts else 0.0
    with open(out, "a", encoding="utf-8") as fh:
        fh.write("%s\t%.2f\t%d\t%.2f\t%d\n" % (label, cpu / TICK, len(web_starts), spread, procs))


if __name__ == "__main__":
    main()
