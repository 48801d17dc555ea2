#!/usr/bin/python3
"""The four-shop find and the tabs as a screen reader sees them (inside
dbus-run-session), for shops.sh:

  shops_a11y.py buttons TEXT TEXT TEXT TEXT [--tooltips TIP TIP TIP TIP]
                                             waits until the find bar shows these
                                             four shop buttons, in this order (and
                                             with these descriptions: their tooltips)
  shops_a11y.py focused NAME                 waits until the text box NAME has the keyboard focus
  shops_a11y.py tab NAME                     waits until the tab NAME is selected
  shops_a11y.py tabs NAME...                 waits until the tabs on screen, left to right, are these
  shops_a11y.py tab-extents NAME             where the tab NAME on screen is: X Y WIDTH HEIGHT
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import a11y  # noqa: E402
import pyatspi  # noqa: E402

CAPTIONS = ("SwagVault", "EGRICH", "MySuperSales", "BroGame")


def shop_buttons(frame, tooltips=False):
    found = []
    for n in a11y.controls(frame):
        try:  # a control can go while it is being read: then it is not there
            if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and a11y.showing(n) and n.name.split(" ")[0] in CAPTIONS:
                found.append((n.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x,
                              (n.name, n.description) if tooltips else n.name))
        except Exception:
            continue
    return [read for _, read in sorted(found)]


def focused(frame, name):
    return any(n.name == name and n.getRole() == pyatspi.ROLE_TEXT and n.getState().contains(pyatspi.STATE_FOCUSED)
               for n in a11y.controls(frame))


def selected_tab(frame):
    for n in a11y.controls(frame):
        try:
            if n.getRole() == pyatspi.ROLE_PAGE_TAB and n.getState().contains(pyatspi.STATE_SELECTED):
                return n.name
        except Exception:
            continue
    return None


def tabs_shown(frame):
    """The captions of the tabs on screen, left to right."""
    tabs = [(n.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).x, n.name)
            for n in a11y.controls(frame) if n.getRole() == pyatspi.ROLE_PAGE_TAB and a11y.showing(n)]
    return [name for _, name in sorted(tabs)]


def tab_extents(frame, name):
    # Not the switched-off page that has the same caption.
    for n in a11y.controls(frame):
        if n.getRole() == pyatspi.ROLE_PAGE_TAB and a11y.showing(n) and n.name == name:
            box = n.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return box.x, box.y, box.width, box.height
    return None


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "buttons":
        want = sys.argv[2:6]
        if sys.argv[6:7] == ["--tooltips"]:
            want = list(zip(want, sys.argv[7:11]))
        print(a11y.wait_for(f"the shop buttons never read {want}",
                            lambda f: (lambda b: (b == want, b))(shop_buttons(f, len(sys.argv) > 6))))
    elif command == "focused":
        a11y.wait_for(f"the text box {sys.argv[2]} never had the focus", lambda f: (focused(f, sys.argv[2]), None))
    elif command == "tab":
        a11y.wait_for(f"the tab {sys.argv[2]} is not selected",
                      lambda f: (lambda t: (t == sys.argv[2], t))(selected_tab(f)))
    elif command == "tabs":
        a11y.wait_for(f"the tabs on screen are not {sys.argv[2:]}",
                      lambda f: (lambda t: (t == sys.argv[2:], t))(tabs_shown(f)))
    elif command == "tab-extents":
        box = a11y.wait_for(f"no tab {sys.argv[2]!r} on screen",
                            lambda f: (lambda b: (b is not None, b))(tab_extents(f, sys.argv[2])))
        print(*box)
    else:
        a11y.fail("unknown command " + command)
