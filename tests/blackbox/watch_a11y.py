#!/usr/bin/python3
"""The "Watched prices" window as a screen reader sees it (inside the
session bus of the test), for watched_prices.sh:

  watch_a11y.py shown yes|no          waits until the window is (not) on screen
  watch_a11y.py lines COUNT           waits until its list holds COUNT lines; prints
                                      the headings, then each line, cells tab-separated
  watch_a11y.py cell-is ROW COL REGEX [SECONDS]
                                      waits until that cell's text matches REGEX
  watch_a11y.py cell ROW COL          where that cell is on screen: X Y WIDTH HEIGHT
  watch_a11y.py press NAME            presses the window's push button NAME
  watch_a11y.py sensitive NAME yes|no waits until that button can (not) be pressed
  watch_a11y.py named ROLE NAME [LABEL]
                                      waits for the one control on screen of that role
                                      (as AT-SPI names it: "combo box") and name, labelled
                                      by the label LABEL on screen (which says so too);
                                      prints its description
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import a11y  # noqa: E402
import pyatspi  # noqa: E402

TITLE = "Watched prices"


def window():
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        for frame in app:
            try:
                if frame is not None and frame.name == TITLE and a11y.showing(frame):
                    return frame
            except Exception:
                continue
    return None


def wait_for(describe, condition, timeout=10.0):
    end = time.time() + timeout
    last = None
    while time.time() < end:
        frame = window()
        if frame is not None:
            try:
                ok, last = condition(frame)
                if ok:
                    return last
            except Exception as e:  # the list refilled while it was read
                last = repr(e)
        time.sleep(0.1)
    a11y.fail(f"{describe}; last seen: {last!r}")


def table(frame):
    for n in a11y.controls(frame):
        if n.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE):
            return n
    return None


def read(frame):
    t = table(frame).queryTable()
    headings = [t.getColumnHeader(c).name for c in range(t.nColumns)]
    return headings, [[t.getAccessibleAt(r, c).name for c in range(t.nColumns)] for r in range(t.nRows)]


def button(frame, name):
    for n in a11y.controls(frame):
        if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == name:
            return n
    return None


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "shown":
        want = sys.argv[2] == "yes"
        end = time.time() + 10
        while time.time() < end and (window() is not None) != want:
            time.sleep(0.1)
        if (window() is not None) != want:
            a11y.fail(f"the window is {'not ' if want else ''}shown")
    elif command == "lines":
        want = int(sys.argv[2])
        headings, lines = wait_for(f"the list never held {want} lines",
                                   lambda f: (lambda got: (len(got[1]) == want, got))(read(f)))
        for line in [headings] + lines:
            print("\t".join(line))
    elif command == "cell-is":
        row, col, pattern = int(sys.argv[2]), int(sys.argv[3]), re.compile(sys.argv[4])
        seconds = float(sys.argv[5]) if len(sys.argv) > 5 else 10.0

        def matches(f):
            text = table(f).queryTable().getAccessibleAt(row, col).name
            return bool(pattern.search(text)), text

        print(wait_for(f"cell {row},{col} never matched {sys.argv[4]}", matches, seconds))
    elif command == "cell":
        row, col = int(sys.argv[2]), int(sys.argv[3])
        e = wait_for("no such cell", lambda f: (True, table(f).queryTable().getAccessibleAt(row, col)
                                                .queryComponent().getExtents(pyatspi.DESKTOP_COORDS)))
        print(e.x, e.y, e.width, e.height)
    elif command == "press":
        b = wait_for(f"no button {sys.argv[2]}", lambda f: (lambda n: (n is not None, n))(button(f, sys.argv[2])))
        b.queryAction().doAction(0)
    elif command == "sensitive":
        want = sys.argv[3] == "yes"
        wait_for(f"{sys.argv[2]} is {'not ' if want else ''}sensitive",
                 lambda f: (lambda n: (n is not None and n.getState().contains(pyatspi.STATE_SENSITIVE) == want,
                                       n))(button(f, sys.argv[2])), timeout=40)
    elif command == "named":
        role, name = sys.argv[2], sys.argv[3]
        label = sys.argv[4] if len(sys.argv) > 4 else None

        def named(f):
            every = [n for n in a11y.controls(f) if a11y.showing(n)]
            nodes = [n for n in every if n.getRoleName() == role and n.name == name]
            if len(nodes) != 1:
                return False, [(n.getRoleName(), n.name) for n in every]
            if label is not None:
                by = a11y.related(nodes[0], pyatspi.RELATION_LABELLED_BY)
                labels = [n for n in every if n.getRoleName() == "label" and n.name == label]
                if by != [label] or len(labels) != 1 or a11y.related(labels[0], pyatspi.RELATION_LABEL_FOR) != [name]:
                    return False, f"labelled by {by}, labels {label!r} on screen: " + \
                        str([a11y.related(n, pyatspi.RELATION_LABEL_FOR) for n in labels])
            return True, nodes[0].description

        print(wait_for(f"no one {role} named {name}" + (f" labelled by {label}" if label else ""), named))
    else:
        a11y.fail("unknown command " + command)
