#!/usr/bin/python3
"""Loopback web server for the four-shop find: each seller's start, US and EU
page holds a known number of "Argent Dawn" (in mixed case) among other realms.
The MySuperSales US page is held back for HOLD seconds; the BroGame EU page
is a connection closed without an answer, so that its load fails, until
/heal has been asked for. With ROWS
set, every shop page is a table of that many rows (for the benchmark), and
every 97th row is "Argent Dawson", so that the n of "argent dawn" changes
every count.
Every request line is appended to a log file.

  shops_server.py PORT LOG [HOLD] [ROWS]
"""
import socket
import sys
import time

from loopback_site import page, path_page, send, serve

port, log_path = int(sys.argv[1]), sys.argv[2]
hold = float(sys.argv[3]) if len(sys.argv) > 3 else 4.0
rows = int(sys.argv[4]) if len(sys.argv) > 4 else 0

OTHERS = ["Silvermoon", "Kazzak", "Draenor", "Ragnaros", "Tarren Mill", "Stormscale", "Outland"]
SPELLINGS = ["Argent Dawn", "argent dawn", "ARGENT DAWN"]

# path -> (shop, matches)
PAGES = {
    "/index.php?ref=2530&cPath=145&affiliate_banner_id=2": ("SwagVault", 3),  # start and US
    "/index.php?ref=30&cPath=0&affiliate_banner_id=2": ("EGRICH", 0),  # start and US
    "/track?to=mysupersales": ("MySuperSales", 5),  # start
    "/mg/?gid=37": ("MySuperSales", 2),  # US: held
    "/mg/?gid=38": ("MySuperSales", 6),  # EU
    "/affiliate/idevaffiliate.php?id=175": ("BroGame", 1),  # start
    "/World-of-Warcraft-US-c-167.html": ("BroGame", 4),  # US
    "/world-of-warcraft-eur-c-386.html": ("SwagVault or EGRICH", 7),  # EU of both
}
HELD = "/mg/?gid=37"
FAILING = "/world-of-warcraft-eu-c-326.html"  # BroGame EU
healed = False


def shop_page(shop, matches):
    count = max(rows, matches * 3 + 5)
    step = count // matches if matches else 0
    cells = []
    for i in range(count):
        if step and i % step == 0 and i // step < matches:
            realm = SPELLINGS[i % 3]
        elif rows and i % 97 == 50:
            realm = "Argent Dawson"
        else:
            realm = OTHERS[i % len(OTHERS)]
        cells.append(f"<tr><td>{realm}</td><td>{(i * 37) % 90 + 10}.{i % 100:02d}</td><td>{i}</td></tr>")
    return page(shop, f"<h1>{shop} gold</h1><table>{''.join(cells)}</table>",
                style="background:#fff8e0;font-family:sans-serif;margin:8px")


def answer(handler):
    global healed
    if handler.path == "/heal":
        healed = True
    if handler.path == FAILING and not healed:
        handler.connection.shutdown(socket.SHUT_RDWR)
        handler.close_connection = True
        return
    if handler.path == HELD:
        time.sleep(hold)
    if handler.path in PAGES:
        send(handler, shop_page(*PAGES[handler.path]))
    else:
        send(handler, path_page(handler.path))


serve(port, log_path, answer)
