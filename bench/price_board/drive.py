#!/usr/bin/python3
"""Opens the price board over four pages of 2,000 matching rows and times
how soon it is filled after the fourth count.

  drive.py ROUNDS OUT_TSV

Run inside the program's session bus, on its display, with board_server.py
serving pages of 2,000 rows that all hold "Amberwatch". Opens the four-shop
find with Ctrl+Shift+F, types the realm and opens the board with
Ctrl+Shift+P. Each round presses "Read all four again": the four pages load
anew, each is counted afresh (its button shows "…" meanwhile) and read for
the board (its time in the line above the board shows "…" meanwhile). The
round ends when both are in again; it gives the moment the fourth count
came and the moment the board was filled, read over the accessibility bus
every 10 ms. Writes one line per round: round, pressed, fourth count,
board filled (epoch seconds), fourth count to board filled (ms; below 0
where the board was filled first).
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "blackbox"))
import a11y  # noqa: E402
import board_a11y  # noqa: E402
import pyatspi  # noqa: E402

rounds, out = int(sys.argv[1]), sys.argv[2]
CAPTIONS = ("SwagVault", "EGRICH", "MySuperSales", "BroGame")
COUNTED = re.compile(r"^\S+ (\d+|1000\+)$")
FRESH = re.compile(r"^SwagVault \d\d:\d\d · EGRICH \d\d:\d\d · MySuperSales \d\d:\d\d · BroGame \d\d:\d\d$")


def key(*keys):
    subprocess.run(["xdotool", "key", *keys], check=True)


def find(frame, role, test):
    return [n for n in a11y.controls(frame) if n.getRole() == role and test(n.name)]


def counted(buttons):
    return all(COUNTED.match(n.name) for n in buttons)


def filled(label):
    return bool(FRESH.match(label.name))


def wait(what, condition, timeout=60.0):
    end = time.time() + timeout
    while time.time() < end:
        if condition():
            return time.time()
        time.sleep(0.01)
    a11y.fail(what)


frame = a11y.program()
key("ctrl+shift+f")
a11y.wait_for("no find bar", lambda f: (a11y.find_bar_shown(f), None))
subprocess.run(["xdotool", "type", "--delay", "40", "amberwatch"], check=True)
buttons = sorted(find(frame, pyatspi.ROLE_PUSH_BUTTON, lambda name: name.split(" ")[0] in CAPTIONS),
                 key=lambda n: CAPTIONS.index(n.name.split(" ")[0]))
wait("the four counts never came", lambda: counted(buttons))
key("ctrl+shift+p")
a11y.wait_for("no board", lambda f: (board_a11y.table(f) is not None, None))
label = find(frame, pyatspi.ROLE_LABEL, lambda name: name.startswith("SwagVault "))[0]
again = find(frame, pyatspi.ROLE_PUSH_BUTTON, lambda name: name == "Read all four again")[0]
wait("the board was never filled", lambda: filled(label))
with open(out, "w") as tsv:
    tsv.write("round\tpressed\tfourth_count\tfilled\tfourth_count_to_filled_ms\n")
    for r in range(1, rounds + 1):
        time.sleep(0.5)
        pressed = time.time()
        again.queryAction().doAction(0)
        wait("the counts never went", lambda: not counted(buttons) or not filled(label), timeout=10)
        count_at = filled_at = None
        end = time.time() + 60
        while time.time() < end and (count_at is None or filled_at is None):
            now = time.time()
            if count_at is None and counted(buttons):
                count_at = now
            if filled_at is None and filled(label):
                filled_at = now
            time.sleep(0.01)
        if count_at is None or filled_at is None:
            a11y.fail(f"round {r}: the counts or the board never came back")
        tsv.write(f"{r}\t{pressed:.6f}\t{count_at:.6f}\t{filled_at:.6f}\t{(filled_at - count_at) * 1000:.1f}\n")
        tsv.flush()
