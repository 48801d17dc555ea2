#!/usr/bin/python3
"""Types into the four-shop find bar as a person would and times the counts.

  drive.py ROUNDS OUT_TSV

Run inside the program's session bus, on its display, with the shops'
server serving pages of 2,000 rows. Opens the bar with Ctrl+Shift+F, then
each round empties the text and types "argent dawn" (KEY_DELAY_MS, default
40 ms, between keys):
every key counts the text afresh in all four pages ("a" alone matches more
than 1,000 times in each). The last key, "n", changes every count (each page
has "Argent Dawson" rows), so the round ends when all four buttons show the
counts of the whole text. Then, with the counts in, BackSpace and "n" again:
the time of one count alone, with no count of an earlier text still out.
Writes one line per round: round, first key, last key, fourth count (epoch
seconds), last key to fourth count (ms), the same for the single "n" (ms).
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "blackbox"))
import a11y  # noqa: E402
import pyatspi  # noqa: E402

rounds, out = int(sys.argv[1]), sys.argv[2]
delay = os.environ.get("KEY_DELAY_MS", "40")
FINAL = ["SwagVault 3", "EGRICH 0", "MySuperSales 5", "BroGame 1"]
CAPTIONS = ("SwagVault", "EGRICH", "MySuperSales", "BroGame")


def key(*keys):
    subprocess.run(["xdotool", "key", *keys], check=True)


def buttons(frame):
    found = [n for n in a11y.controls(frame)
             if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name.split(" ")[0] in CAPTIONS]
    found.sort(key=lambda n: CAPTIONS.index(n.name.split(" ")[0]))
    return found


def wait_names(nodes, want, timeout=30.0, every=0.01):
    end = time.time() + timeout
    while time.time() < end:
        names = [n.name for n in nodes]
        if names == want:
            return time.time()
        time.sleep(every)
    a11y.fail(f"the shop buttons never read {want}; last {names}")


frame = a11y.program()
key("ctrl+shift+f")
a11y.wait_for("no find bar", lambda f: (a11y.find_bar_shown(f), None))
nodes = buttons(frame)
if len(nodes) != 4:
    a11y.fail(f"{len(nodes)} shop buttons")
# The start pages have loaded once every shop has counted the whole text.
subprocess.run(["xdotool", "type", "--delay", "40", "argent dawn"], check=True)
wait_names(nodes, FINAL, timeout=60)
with open(out, "w") as tsv:
    tsv.write("round\tfirst_key\tlast_key\tfourth_count\tlast_key_to_fourth_count_ms\tsingle_key_ms\n")
    for r in range(1, rounds + 1):
        key("ctrl+a", "BackSpace")
        wait_names(nodes, list(CAPTIONS))
        time.sleep(0.5)
        first = time.time()
        subprocess.run(["xdotool", "type", "--delay", delay, "argent daw"], check=True)
        last = time.time()
        key("n")
        done = wait_names(nodes, FINAL)
        time.sleep(0.3)
        key("BackSpace")
        prefix = [n.name for n in nodes]
        end = time.time() + 30
        while time.time() < end and (prefix == FINAL or any(p.endswith("\u2026") for p in prefix)):
            time.sleep(0.01)
            prefix = [n.name for n in nodes]
        time.sleep(0.3)
        single = time.time()
        key("n")
        single_done = wait_names(nodes, FINAL)
        tsv.write(f"{r}\t{first:.6f}\t{last:.6f}\t{done:.6f}\t{(done - last) * 1000:.1f}\t"
                  f"{(single_done - single) * 1000:.1f}\n")
        tsv.flush()
        time.sleep(0.5)
