#!/usr/bin/python3
"""The price board as a screen reader sees it (inside dbus-run-session), for
price_board.sh:

  board_a11y.py lines COUNT     waits until the board holds COUNT lines and none
                                reads "loading…"; prints the headings, then each
                                line, cells tab-separated, as a table reader reads them
  board_a11y.py shown yes|no    waits until the board is (not) on screen
  board_a11y.py placed          the board lies inside the window, below the tabs
                                and above the find bar, the bar's width or wider
  board_a11y.py freshness REGEX waits until the line above the board matches REGEX
  board_a11y.py cell ROW COLUMN where that cell of the board is on screen: X Y WIDTH HEIGHT
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import a11y  # noqa: E402
import pyatspi  # noqa: E402


def table(frame):
    for n in a11y.controls(frame):
        try:
            if n.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE) and n.name == "Prices" and a11y.showing(n):
                return n
        except Exception:
            continue
    return None


def read(frame):
    node = table(frame)
    if node is None:
        return None
    t = node.queryTable()
    headings = [t.getColumnHeader(c).name for c in range(t.nColumns)]
    lines = [[t.getAccessibleAt(r, c).name for c in range(t.nColumns)] for r in range(t.nRows)]
    return headings, lines


def box(node):
    return node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)


def placed():
    frame = a11y.program()
    node = table(frame)
    entry = [n for n in a11y.controls(frame) if n.name == "Find in page" and n.getRole() == pyatspi.ROLE_TEXT
             and a11y.showing(n)]
    tabs = [n for n in a11y.controls(frame) if n.getRole() == pyatspi.ROLE_PAGE_TAB and a11y.showing(n)]
    if node is None or not entry or not tabs:
        a11y.fail("no board, find bar or tabs on screen")
    b, e, w, t = box(node), box(entry[0]), box(frame), box(tabs[0])
    if not (w.x <= b.x and b.x + b.width <= w.x + w.width and t.y + t.height < b.y and b.y + b.height <= e.y
            and b.width >= e.width):
        a11y.fail(f"board at {b.x},{b.y} {b.width}x{b.height}; find bar text at {e.x},{e.y}; tabs end at "
                  f"{t.y + t.height}; window {w.x},{w.y} {w.width}x{w.height}")


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "lines":
        want = int(sys.argv[2])

        def filled(f):
            got = read(f)
            ok = got is not None and len(got[1]) == want and all("loading\u2026" not in line for line in got[1])
            return ok, got

        headings, lines = a11y.wait_for(f"the board never held {want} lines read", filled, timeout=15)
        for line in [headings] + lines:
            print("\t".join(line))
    elif command == "shown":
        want = sys.argv[2] == "yes"
        a11y.wait_for(f"the board is {'not ' if want else ''}shown",
                      lambda f: (lambda s: (s == want, s))(table(f) is not None))
    elif command == "placed":
        placed()
    elif command == "freshness":
        wanted = re.compile(sys.argv[2])

        def fresh(f):
            texts = [n.name for n in a11y.controls(f) if n.getRole() == pyatspi.ROLE_LABEL and a11y.showing(n)
                     and n.name.startswith("SwagVault ")]
            return bool(texts) and bool(wanted.match(texts[0])), texts

        a11y.wait_for(f"the board's freshness line never matched {sys.argv[2]}", fresh)
    elif command == "cell":
        node = table(a11y.program())
        if node is None:
            a11y.fail("no board on screen")
        b = box(node.queryTable().getAccessibleAt(int(sys.argv[2]), int(sys.argv[3])))
        print(b.x, b.y, b.width, b.height)
    else:
        a11y.fail("unknown command " + command)
