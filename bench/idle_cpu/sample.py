#!/usr/bin/env python3
"""CPU time of an idle program over a while, per process kind.

    sample.py SESSION_ID SECONDS

Reads user + system time of every process in the session (the program and
everything it started: web processes, their sandbox, the D-Bus proxies) at
the start and at the end, and prints one tab-separated line:

    total_ms_per_s  ui_ms_per_s  web_ms_per_s  other_ms_per_s  processes

A process that starts meanwhile counts from 0; one that ends is left out of
the end reading (an idle program starts and ends none)."""
import os
import sys
import time

TICK = os.sysconf("SC_CLK_TCK")


def readings(sid):
    found = {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/stat") as fh:
                data = fh.read()
        except OSError:
            continue
        name = data[data.index("(") + 1:data.rindex(")")]
        rest = data[data.rindex(")") + 2:].split()
        if int(rest[3]) != sid:
            continue
        found[pid] = (name, int(rest[11]) + int(rest[12]))
    return found


def main():
    sid, seconds = int(sys.argv[1]), float(sys.argv[2])
    before = readings(sid)
    time.sleep(seconds)
    after = readings(sid)
    kinds = {"ui": 0, "web": 0, "other": 0}
    for pid, (name, ticks) in after.items():
        used = ticks - before.get(pid, (name, 0))[1]
        kind = "ui" if name == "orvanta" else "web" if name.startswith("WebKitWebProces") else "other"
        kinds[kind] += used
    per_s = {k: v * 1000.0 / TICK / seconds for k, v in kinds.items()}
    total = sum(per_s.values())
    print(f"{total:.2f}\t{per_s['ui']:.2f}\t{per_s['web']:.2f}\t{per_s['other']:.2f}\t{len(after)}")


if __name__ == "__main__":
    main()
