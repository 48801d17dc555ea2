#!/usr/bin/env python3
"""Summary of one start-up benchmark run: medians and the ratios to Chromium.

    summarize.py RESULTS_PEERS_MD MAP_TSV OUT_MD [REFERENCE [CPU_TSV [ENV_TSV]]]

RESULTS_PEERS_MD is the report measure_peers.sh wrote (its "Raw runs" table);
MAP_TSV has "<command>.<run>\\tMAPPED <seconds>" lines from launch.sh;
CPU_TSV "<command>.<run>\\tcpu_s\\tweb_procs\\tweb_spread_s\\tprocs" lines
from startup/treestat.py; ENV_TSV "<command>.<run>\tload1\tother_web_procs"
lines from launch.sh (the machine at each launch).
Warm-up runs are left out.  Writes OUT_MD and prints it.
"""

import statistics
import sys

GOAL_LOADED5 = 1.0    # launch -> five pages loaded, at most 1.0x the reference
GOAL_PSS = 0.60       # PSS with five pages loaded, at most 0.6x the reference
GOAL_MAP_S = 0.300    # launch -> main window mapped


def measured_columns(path, columns):
    """Per program, the values of each named column over its measured runs
    (rows "<program>.<run>\t<value>..."; warm-up runs left out)."""
    table = {}
    if path is None:
        return table
    try:
        for line in open(path, encoding="utf-8"):
            parts = line.rstrip("\n").split("\t")
            if len(parts) < len(columns) + 1 or "." not in parts[0]:
                continue
            name, run = parts[0].rsplit(".", 1)
            if run == "warmup":
                continue
            d = table.setdefault(name, {c: [] for c in columns})
            for c, value in zip(columns, parts[1:]):
                d[c].append(float(value))
    except FileNotFoundError:
        pass
    return table

def raw_rows(path):
    rows, in_raw = [], False
    for line in open(path, encoding="utf-8"):
        if line.startswith("## Raw runs"):
            in_raw = True
            continue
        if in_raw and line.startswith("## "):
            break
        if in_raw and line.startswith("| ") and not line.startswith("| program"):
            cells = [c.strip() for c in line.strip().strip("|").split("|")]
            if len(cells) >= 9:
                rows.append(cells)
    return rows


def num(x):
    try:
        return float(x)
    except ValueError:
        return None


def med(vals):
    vals = [v for v in vals if v is not None]
    return (statistics.median(vals), min(vals), max(vals), len(vals)) if vals else None


def fmt(m, unit="", scale=1.0, digits=2):
    if not m:
        return "n/a"
    f = "%%.%df" % digits
    return (f % (m[0] / scale)) + unit + " (" + (f % (m[1] / scale)) + "–" + (f % (m[2] / scale)) + ")"


def main():
    peers_md, map_tsv, out_md = sys.argv[1:4]
    ref = sys.argv[4] if len(sys.argv) > 4 else "chromium"
    rows = raw_rows(peers_md)
    load = ""
    for line in open(peers_md, encoding="utf-8"):
        if "Load average" in line:
            load = "Load average" + line.split("Load average", 1)[1].strip()
            break
    names = []
    for r in rows:
        if r[0] not in names:
            names.append(r[0])
    stats = {}
    for n in names:
        ok = [r for r in rows if r[0] == n and r[2] == "ok"]
        stats[n] = {
            "runs": "%d/%d" % (len(ok), len([r for r in rows if r[0] == n])),
            "loaded5": med([num(r[5]) for r in ok]),
            "first": med([num(r[4]) for r in ok]),
            "pss": med([num(r[6]) for r in ok]),
            "procs": med([num(r[8]) for r in ok]),
        }
    cpu = measured_columns(sys.argv[5] if len(sys.argv) > 5 else None, ["cpu", "web", "spread"])
    env = measured_columns(sys.argv[6] if len(sys.argv) > 6 else None, ["load", "others"])
    maps = {}
    try:
        for line in open(map_tsv, encoding="utf-8"):
            parts = line.rstrip("\n").split("\t")
            if len(parts) < 2 or "." not in parts[0]:
                continue
            name, run = parts[0].rsplit(".", 1)
            words = parts[1].split()
            if run == "warmup" or len(words) < 2 or words[0] != "MAPPED":
                continue
            maps.setdefault(name, []).append(float(words[1]))
    except FileNotFoundError:
        pass

    out = ["# Start-up benchmark summary", "",
           "Medians (min–max) over the measured runs of one harness invocation; "
           "ratios are against %s in the same invocation. %s" % (ref, load), "",
           "| program | ok runs | launch → 5 loaded, s | launch → 1st loaded, s | PSS, MiB | processes | launch → window mapped, s | CPU s, process tree | web processes | first → last web process start, s |",
           "|---|---|---|---|---|---|---|---|---|---|"]
    for n in names:
        s = stats[n]
        c = cpu.get(n, {})
        out.append("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |" % (
            n, s["runs"], fmt(s["loaded5"]), fmt(s["first"]), fmt(s["pss"], "", 1024.0, 0),
            fmt(s["procs"], "", 1.0, 0), fmt(med(maps.get(n, [])), "", 1.0, 3),
            fmt(med(c.get("cpu", []))), fmt(med(c.get("web", [])), "", 1.0, 0), fmt(med(c.get("spread", [])))))
    out.append("")
    r = stats.get(ref)
    ours = [n for n in names if n.startswith("ours")]
    if r and r["loaded5"] and r["pss"]:
        out += ["| program | loaded5 / %s (goal ≤ %.2f) | PSS / %s (goal ≤ %.2f) | window mapped (goal < %.0f ms) |"
                % (ref, GOAL_LOADED5, ref, GOAL_PSS, GOAL_MAP_S * 1000), "|---|---|---|---|"]
        for n in [x for x in names if x != ref]:
            s = stats[n]
            cells = []
            for key, goal in (("loaded5", GOAL_LOADED5), ("pss", GOAL_PSS)):
                if s[key]:
                    q = s[key][0] / r[key][0]
                    cells.append("%.2f %s" % (q, "met" if (n in ours and q <= goal) else
                                              ("NOT met" if n in ours else "")))
                else:
                    cells.append("n/a")
            m = med(maps.get(n, []))
            if m:
                cells.append("%.0f ms %s" % (m[0] * 1000, ("met" if m[0] < GOAL_MAP_S else "NOT met") if n in ours else ""))
            else:
                cells.append("not measured")
            out.append("| %s | %s |" % (n, " | ".join(c.strip() for c in cells)))
        out.append("")
    if env:
        out += ["The machine at each launch of ours (launch.sh): load average (1 min) and web processes "
                "(WebKitWebProcess, chromium) running outside the run, median (min–max):", "",
                "| program | load average | other web processes |", "|---|---|---|"]
        for n in names:
            if n in env:
                out.append("| %s | %s | %s |" % (n, fmt(med(env[n]["load"])), fmt(med(env[n]["others"]), "", 1.0, 0)))
        out.append("")
    out.append("CPU: user + system time summed over the program's processes (and their reaped children) "
               "1 s after the fifth page loaded (bench/startup/treestat.py); web process starts from the kernel's "
               "start times (10 ms steps). Not measured for the harness's own peers.")
    out.append("")
    out.append("Window mapped: MapNotify of the main window on the X display (bench/startup/mapwatch.c), "
               "from the start of bench/startup/launch.sh, which the harness forks at its launch time.")
    text = "\n".join(out) + "\n"
    with open(out_md, "w", encoding="utf-8") as fh:
        fh.write(text)
    print(text)


if __name__ == "__main__":
    main()
