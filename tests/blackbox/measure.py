#!/usr/bin/python3
"""Reads screenshots for the black-box scripts (through ImageMagick's convert).
  measure.py box PNG RRGGBB [X Y W H]   bounding box of the pixels of exactly that
                                        colour (within the region): "x y w h", or "none"
  measure.py pixel PNG X Y              the colour at X, Y: "RRGGBB"
  measure.py span PNG X Y               the run of X, Y's colour along row Y: "x0 x1"
  measure.py layout PNG RRGGBB          the main window around a pane showing a page of
                                        that colour, as shell assignments: the pane (PANE_X,
                                        PANE_Y, PANE_W, PANE_H as seen), the tab control's
                                        border box (TAB_X, TAB_Y, TAB_W, TAB_H as seen) and,
                                        along the pane's middle row, where the window's
                                        background ends on either side (ROW_X0, ROW_X1),
                                        and its lowest row right of the tab control (WINDOW_Y1)
"""
import subprocess
import sys


def load(path):
    size = subprocess.run(["identify", "-format", "%w %h", path + "[0]"], check=True,
                          capture_output=True, text=True).stdout.split()
    w, h = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", path + "[0]", "-depth", "8", "rgb:-"], check=True,
                         capture_output=True).stdout
    return w, h, raw


def box(path, colour, region=None):
    w, h, raw = load(path)
    x0, y0, rw, rh = region if region else (0, 0, w, h)
    x1, y1 = min(w, x0 + rw), min(h, y0 + rh)
    x0, y0 = max(0, x0), max(0, y0)
    want = bytes.fromhex(colour)
    left = top = None
    right = bottom = -1
    for y in range(y0, y1):
        row = raw[3 * (y * w + x0):3 * (y * w + x1)]
        first = -1
        for i in range(0, len(row), 3):
            if row[i:i + 3] == want:
                first = i // 3
                break
        if first < 0:
            continue
        last = first
        for i in range(len(row) - 3, first * 3 - 1, -3):
            if row[i:i + 3] == want:
                last = i // 3
                break
        left = first if left is None else min(left, first)
        right = max(right, last)
        top = y if top is None else top
        bottom = y
    if top is None:
        return "none"
    return f"{x0 + left} {top} {right - left + 1} {bottom - top + 1}"


class Picture:
    def __init__(self, path):
        self.w, self.h, self.raw = load(path)

    def at(self, x, y):
        return self.raw[3 * (y * self.w + x):3 * (y * self.w + x) + 3]

    def run(self, x, y, dx, dy):
        """The last point from x, y in direction dx, dy that has x, y's colour."""
        c = self.at(x, y)
        while 0 <= x + dx < self.w and 0 <= y + dy < self.h and self.at(x + dx, y + dy) == c:
            x, y = x + dx, y + dy
        return x, y


def layout(path, colour):
    pane = box(path, colour)
    if pane == "none":
        return "PANE_W=0"
    px, py, pw, ph = (int(v) for v in pane.split())
    p = Picture(path)
    row = py + ph // 2
    # Right of the pane: the page's margin, one border pixel, the window's background.
    margin_end, _ = p.run(px + pw, row, 1, 0)
    tab_right = margin_end + 1
    row_x1, _ = p.run(tab_right + 1, row, 1, 0)
    margin_start, _ = p.run(px - 1, row, -1, 0)
    tab_left = margin_start - 1
    row_x0, _ = p.run(tab_left - 1, row, -1, 0)
    # The tab control's right border, up and down.
    _, tab_top = p.run(tab_right, row, 0, -1)
    _, tab_bottom = p.run(tab_right, row, 0, 1)
    # The window's background right of the tab control, down past the status bar.
    _, window_bottom = p.run(row_x1, row, 0, 1)
    return "\n".join([f"PANE_X={px} PANE_Y={py} PANE_W={pw} PANE_H={ph}",
                      f"TAB_X={tab_left} TAB_Y={tab_top} TAB_W={tab_right - tab_left + 1} "
                      f"TAB_H={tab_bottom - tab_top + 1}",
                      f"ROW_X0={row_x0} ROW_X1={row_x1} WINDOW_Y1={window_bottom}"])


def main():
    what, path = sys.argv[1], sys.argv[2]
    if what == "box":
        region = tuple(int(v) for v in sys.argv[4:8]) if len(sys.argv) >= 8 else None
        print(box(path, sys.argv[3].lstrip("#").lower(), region))
    elif what == "pixel":
        w, _, raw = load(path)
        x, y = int(sys.argv[3]), int(sys.argv[4])
        print(raw[3 * (y * w + x):3 * (y * w + x) + 3].hex().upper())
    elif what == "layout":
        print(layout(path, sys.argv[3].lstrip("#").lower()))
    elif what == "span":
        w, _, raw = load(path)
        x, y = int(sys.argv[3]), int(sys.argv[4])
        at = lambda i: raw[3 * (y * w + i):3 * (y * w + i) + 3]
        x0 = x1 = x
        while x0 > 0 and at(x0 - 1) == at(x):
            x0 -= 1
        while x1 < w - 1 and at(x1 + 1) == at(x):
            x1 += 1
        print(f"{x0} {x1}")
    else:
        sys.exit(f"unknown: {what}")


if __name__ == "__main__":
    main()
