#!/usr/bin/python3
"""What a screen reader sees of the running program, over the accessibility
bus (run inside dbus-run-session). Used by the black-box scripts:

  a11y.py names                   every control has a name of its own; the list
                                  headings label their lists, entry boxes and buttons
  a11y.py tabs                    the six page tabs and no more, each with no sign
                                  described once its page has loaded; a status bar
  a11y.py tab-description NAME TEXT [SECONDS]
                                  waits until the page tab NAME is described as TEXT
                                  (a TEXT ending in * as any text that starts so)
  a11y.py alert TEXT yes|no [SECONDS]
                                  waits until an alert named TEXT is (not) on screen
  a11y.py press NAME              presses the push button NAME that is on screen
  a11y.py page-text               prints the text of the page in the tab in front
  a11y.py page-press NAME         presses the button NAME in the page in front
  a11y.py site-sign TEXT          waits until the status bar's sign of the site in front reads TEXT
  a11y.py menu-items              waits for a pop-up menu of the program and prints its
                                  items' names, one a line
  a11y.py find-result REGEX       waits until the find bar shows a text matching REGEX
  a11y.py find-bar-shown yes|no   waits until the find bar is (not) on screen
  a11y.py find-bar-inside         the find bar's text box lies inside the window,
                                  below the tabs
  a11y.py extents ROLE NAME       where that control is on the screen: X Y WIDTH HEIGHT
  a11y.py sensitive NAME yes|no   waits until the push button NAME can (not) be pressed
  a11y.py zoom-sign TEXT|none     waits until the status bar shows the zoom TEXT ("125 %"), or none
  a11y.py current-tab NAME        waits until the tab NAME is the selected one
  a11y.py status-text REGEX       waits until the status bar's text matches REGEX
  a11y.py text NAME TEXT [SECONDS]
                                  waits until the text box NAME holds TEXT
  a11y.py alive                   the program answers a question over the bus (its window's
                                  place): it has carried out what came before, and runs
  a11y.py listen                  stays on the bus taking the program's events, as a
                                  screen reader does, until ended; prints "listening"
"""
import re
import sys
import time

import pyatspi
from gi.repository import GLib


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def program():
    for _ in range(100):
        # By the window's title: the application's name is the desktop id.
        for app in children(pyatspi.Registry.getDesktop(0)):
            for frame in children(app):
                try:
                    if frame.name == "Orvanta - (WOW)":
                        return frame
                except GLib.GError:
                    continue
        time.sleep(0.1)
    fail("the main window is not on the accessibility bus")


def children(node):
    """The children of node; none if it went while they were read."""
    try:
        return [child for child in node if child is not None]
    except GLib.GError:
        return []


def process_of(node):
    try:
        return node.get_process_id()
    except Exception:  # gone, as an ended web process's document is
        return None


def controls(root):
    """Every object under root of root's own process: not the web pages'
    documents, which their web processes answer for (a page that loops holds
    every question to it for the bus's 25 s timeout). A control that goes
    while it is read (a shop's button replaced when its count changes) is
    passed over, as it is no longer there."""
    own = process_of(root)
    if own is None:
        return
    stack = [root]
    while stack:
        node = stack.pop()
        try:
            role = node.getRole()
        except Exception:
            continue
        yield node
        if role != pyatspi.ROLE_DOCUMENT_WEB:
            stack.extend(child for child in children(node) if process_of(child) == own)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def related(node, relation):
    names = []
    for r in node.getRelationSet():
        if r.getRelationType() == relation:
            names += [r.getTarget(i).name for i in range(r.getNTargets())]
    return names


def check_names():
    frame = program()
    found = {}
    for node in controls(frame):
        found.setdefault((node.getRoleName(), node.name), []).append(node)
    problems = []
    # Every control a user can reach has a name, and no two buttons share one.
    for (role, name), nodes in found.items():
        if role in ("push button", "text", "table", "combo box", "entry") and not name:
            problems.append(f"{len(nodes)} {role} without a name")
        if role == "push button" and len(nodes) > 1:
            problems.append(f"{len(nodes)} push buttons named {name!r}")
    expected = [("push button", n, None) for n in ("Back", "Forward", "Stop", "Refresh", "Print",
                                                    "Go to Web Address", "US Prices", "EU Prices")]
    expected += [("combo box", "Address", None), ("text", "Address", None)]
    for heading in ("ITEMS to Trade", "My Wish List"):
        expected += [("table", heading, heading), ("text", heading + ", new entry", heading)]
        expected += [("push button", f"{caption}, {heading}", heading) for caption in ("ADD", "DELETE", "SAVE", "PRINT")]
    for role, name, label in expected:
        nodes = found.get((role, name))
        if not nodes:
            problems.append(f"no {role} named {name!r}")
            continue
        if label is not None:
            if related(nodes[0], pyatspi.RELATION_LABELLED_BY) != [label]:
                problems.append(f"{role} {name!r} is labelled by {related(nodes[0], pyatspi.RELATION_LABELLED_BY)}")
            heading = found.get(("label", label))
            if not heading or name not in related(heading[0], pyatspi.RELATION_LABEL_FOR):
                problems.append(f"the heading {label!r} does not label {name!r}")
    if problems:
        fail("; ".join(problems))
    print(f"{len(expected)} controls named as expected")


def check_tabs():
    def tabs_and_bar(frame):
        nodes = list(controls(frame))
        tabs = [(tab.name, tab.description) for n in nodes if n.getRole() == pyatspi.ROLE_PAGE_TAB_LIST
                for tab in n if tab is not None]
        bars = [n for n in nodes if n.getRole() == pyatspi.ROLE_STATUS_BAR]
        return tabs, len(bars)
    wanted = [(name, "") for name in ("Home", "SwagVault", "EGRICH", "MySuperSales", "BroGame", "Trade/Wish")]
    tabs, bars = wait_for("the page tabs are not the six, each without a sign",
                          lambda f: (lambda t: (t == (wanted, 1), t))(tabs_and_bar(f)))
    print(f"{len(tabs)} page tabs, {bars} status bar")


def page_in_front():
    """The document of the page in the tab in front, in its web process."""
    for tab in controls(program()):
        if tab.getRole() == pyatspi.ROLE_PAGE_TAB and tab.getState().contains(pyatspi.STATE_SELECTED):
            stack = [tab]
            while stack:
                node = stack.pop()
                if node.getRole() == pyatspi.ROLE_DOCUMENT_WEB:
                    return node
                stack.extend(children(node))
    fail("no page in the tab in front")


def page_nodes(document):
    stack = [document]
    while stack:
        node = stack.pop()
        yield node
        stack.extend(children(node))


def wait_for(describe, condition, timeout=20.0):
    frame = program()
    end = time.time() + timeout
    last = None
    while time.time() < end:
        try:
            ok, last = condition(frame)
        except GLib.GError as e:  # a control went while it was read: read again
            ok, last = False, f"a control went while it was read ({e.message})"
        if ok:
            return last
        time.sleep(0.1)
    fail(f"{describe}; last seen: {last!r}")


RESULT = re.compile(r"^(\d+ of \d+|\d+ matches|1 match|Not found)$")


def find_result(frame):
    texts = [n.name for n in controls(frame) if n.getRole() == pyatspi.ROLE_LABEL and RESULT.match(n.name)
             and showing(n)]
    return texts[0] if texts else None


def find_bar_shown(frame):
    return any(n.name == "Find in page" and n.getRole() == pyatspi.ROLE_TEXT and showing(n) for n in controls(frame))


def check_find_bar_inside():
    frame = program()
    entry = [n for n in controls(frame) if n.name == "Find in page" and n.getRole() == pyatspi.ROLE_TEXT]
    tabs = [n for n in controls(frame) if n.getRole() == pyatspi.ROLE_PAGE_TAB and showing(n)]
    if not entry or not tabs:
        fail("no find bar or no tabs")
    box = entry[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    win = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    tab = tabs[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    inside = (win.x <= box.x and box.x + box.width <= win.x + win.width and tab.y + tab.height < box.y
              and box.y + box.height <= win.y + win.height)
    if not inside:
        fail(f"find bar at {box.x},{box.y} {box.width}x{box.height}; window {win.x},{win.y} {win.width}x{win.height}")


def extents(frame, role, name):
    for n in controls(frame):
        if n.getRoleName() == role and n.name == name:
            box = n.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return box.x, box.y, box.width, box.height
    return None


def sensitive(frame, name):
    nodes = [n for n in controls(frame) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == name]
    return nodes[0].getState().contains(pyatspi.STATE_SENSITIVE) if nodes else None


def zoom_sign(frame):
    signs = [n.name for n in controls(frame) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON
             and n.name.startswith("Zoom ") and showing(n)]
    return signs[0][len("Zoom "):] if signs else "none"


def status_text(frame):
    for bar in (n for n in controls(frame) if n.getRole() == pyatspi.ROLE_STATUS_BAR):
        for child in children(bar):
            if child.getRole() == pyatspi.ROLE_LABEL:
                return child.name
    return None


def current_tab(frame):
    tabs = [n.name for n in controls(frame) if n.getRole() == pyatspi.ROLE_PAGE_TAB
            and n.getState().contains(pyatspi.STATE_SELECTED)]
    return tabs[0] if tabs else None


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "names":
        check_names()
    elif command == "tabs":
        check_tabs()
    elif command == "tab-description":
        name, want = sys.argv[2], sys.argv[3]
        seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 8.0
        def description(frame):
            tabs = [n for n in controls(frame) if n.getRole() == pyatspi.ROLE_PAGE_TAB and n.name == name]
            if not tabs:
                return None
            tabs[0].clear_cache()  # what this process read last is not what the program says now
            return tabs[0].description
        def matches(d):
            return d is not None and (d.startswith(want[:-1]) if want.endswith("*") else d == want)
        wait_for(f"the tab {name!r} is not described as {want!r}",
                 lambda f: (lambda d: (matches(d), d))(description(f)), seconds)
    elif command == "alert":
        text, want = sys.argv[2], sys.argv[3] == "yes"
        seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 8.0
        def alert_shown(frame):
            alerts = [n for n in controls(frame) if n.getRole() == pyatspi.ROLE_ALERT and n.name == text]
            for n in alerts:
                n.clear_cache()
            return any(showing(n) for n in alerts)
        wait_for(f"the alert {text!r} is {'not ' if want else ''}on screen",
                 lambda f: (lambda a: (a == want, a))(alert_shown(f)), seconds)
    elif command == "page-text":
        texts = []
        for node in page_nodes(page_in_front()):
            try:
                text = node.queryText()
                texts.append(text.getText(0, text.characterCount))
            except NotImplementedError:
                pass
        print(" ".join(t.replace("\ufffc", "").strip() for t in reversed(texts) if t.strip()))
    elif command == "page-press":
        buttons = [n for n in page_nodes(page_in_front())
                   if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == sys.argv[2]]
        if not buttons:
            fail(f"no button {sys.argv[2]!r} in the page")
        buttons[0].queryAction().doAction(0)
    elif command == "site-sign":
        def site_sign(frame):
            bars = [n for n in controls(frame) if n.getRole() == pyatspi.ROLE_STATUS_BAR]
            texts = [n.name for bar in bars for n in controls(bar) if n.getRole() == pyatspi.ROLE_LABEL and showing(n)
                     and n.name and (n.name.startswith("Not secure") or "." in n.name or ":" in n.name)]
            return texts
        wait_for(f"the status bar does not name the site as {sys.argv[2]!r}",
                 lambda f: (lambda t: (sys.argv[2] in t, t))(site_sign(f)))
    elif command == "menu-items":
        app = program().getApplication()
        def menu_items(_frame):
            for window in app:
                if window is None:
                    continue
                for node in controls(window):
                    # A pop-up's menu, in a window of its own: not one of the menu bar's.
                    if node.getRole() == pyatspi.ROLE_MENU and showing(node) and node.parent is not None \
                            and node.parent.getRole() == pyatspi.ROLE_WINDOW:
                        names = [n.name for n in node if n is not None and n.getRole() == pyatspi.ROLE_MENU_ITEM]
                        if names:
                            return names
            return None
        print("\n".join(wait_for("no pop-up menu", lambda f: (lambda m: (m is not None, m))(menu_items(f)))))
    elif command == "press":
        buttons = [n for n in controls(program())
                   if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == sys.argv[2] and showing(n)]
        if not buttons:
            fail(f"no push button {sys.argv[2]!r} on screen")
        action = buttons[0].queryAction()
        for i in range(action.nActions):
            if action.getName(i) == "click":
                action.doAction(i)
                break
        else:
            fail(f"the push button {sys.argv[2]!r} cannot be clicked")
    elif command == "find-result":
        wanted = re.compile(sys.argv[2])
        print(wait_for(f"the find bar never showed {sys.argv[2]}",
                       lambda f: (lambda t: (t is not None and bool(wanted.match(t)), t))(find_result(f))))
    elif command == "find-bar-shown":
        want = sys.argv[2] == "yes"
        wait_for(f"the find bar is {'not ' if want else ''}shown",
                 lambda f: (lambda s: (s == want, s))(find_bar_shown(f)))
    elif command == "extents":
        box = wait_for(f"no {sys.argv[2]} named {sys.argv[3]!r}",
                       lambda f: (lambda b: (b is not None, b))(extents(f, sys.argv[2], sys.argv[3])))
        print(*box)
    elif command == "sensitive":
        want = sys.argv[3] == "yes"
        wait_for(f"{sys.argv[2]} is {'not ' if want else ''}sensitive",
                 lambda f: (lambda s: (s == want, s))(sensitive(f, sys.argv[2])))
    elif command == "zoom-sign":
        wait_for(f"the zoom sign is not {sys.argv[2]!r}", lambda f: (lambda s: (s == sys.argv[2], s))(zoom_sign(f)))
    elif command == "current-tab":
        wait_for(f"the tab {sys.argv[2]!r} is not selected",
                 lambda f: (lambda s: (s == sys.argv[2], s))(current_tab(f)))
    elif command == "status-text":
        wanted = re.compile(sys.argv[2])
        print(wait_for(f"the status bar never said {sys.argv[2]}",
                       lambda f: (lambda t: (t is not None and bool(wanted.match(t)), t))(status_text(f))))
    elif command == "text":
        def held(frame):
            for n in controls(frame):
                if n.getRole() == pyatspi.ROLE_TEXT and n.name == sys.argv[2] and showing(n):
                    t = n.queryText()
                    return t.getText(0, t.characterCount)
            return None
        seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 20.0
        wait_for(f"the text box {sys.argv[2]!r} does not hold {sys.argv[3]!r}",
                 lambda f: (lambda t: (t == sys.argv[3], t))(held(f)), seconds)
    elif command == "alive":
        box = program().queryComponent().getExtents(pyatspi.DESKTOP_COORDS)  # asked of the program itself
        print(box.width, box.height)
    elif command == "find-bar-inside":
        check_find_bar_inside()
    elif command == "listen":
        program()
        pyatspi.Registry.registerEventListener(lambda event: None, "object:property-change",
                                               "object:state-changed", "object:children-changed")
        print("listening", flush=True)
        pyatspi.Registry.start()
    else:
        fail("unknown command " + command)
