#!/usr/bin/python3
"""Loopback shop for watching prices: every path but /set gets a shop page
with a price table (Amberwatch and Kazzak, Horde and Alliance, 5,000 and
10,000 gold); /w<N> pages add N cents to every price, so that twenty
watches read twenty pages of their own. GET /set?cents=<C> sets the price
of Amberwatch · Horde · 10,000 g (page /w0) to C cents, the others
following it; /set?gone=1 takes the Amberwatch rows off every page, and
/set?gone=0 puts them back.
Every request line is appended to the log file.

Usage: watch_server.py PORT LOG_FILE [START_CENTS]
"""
import re
import sys
import threading

from loopback_site import page, send, serve

port, log_path = int(sys.argv[1]), sys.argv[2]
state = {"cents": int(sys.argv[3]) if len(sys.argv) > 3 else 11334, "gone": False}
lock = threading.Lock()


def money(cents):
    return f"${cents // 100:,}.{cents % 100:02d}"


def shop_page(extra):
    with lock:
        base = state["cents"] + extra
        gone = state["gone"]
    rows = [("Amberwatch", "Horde", base // 2 + 150, base), ("Amberwatch", "Alliance", base // 2 + 90, base - 210),
            ("Kazzak", "Horde", 4000 + extra, 7900 + extra), ("Kazzak", "Alliance", 4100 + extra, 8050 + extra)]
    if gone:
        rows = [r for r in rows if r[0] != "Amberwatch"]
    body = "".join(f"<tr><td>{realm}</td><td>{side}</td><td>{money(p5)}</td><td>{money(p10)}</td></tr>"
                   for realm, side, p5, p10 in rows)
    return page("Gold for WoW, US realms",
                "<h1>Gold, US realms</h1><table border='1'><tr><th>Realm</th><th>Faction</th><th>5,000 gold</th>"
                f"<th>10,000 gold</th></tr>{body}</table>", style="font-family:sans-serif;background:#fffdf4")


def answer(handler):
    set_price = re.match(r"^/set\?(cents|gone)=(\d+)$", handler.path)
    if set_price:
        with lock:
            if set_price.group(1) == "cents":
                state["cents"] = int(set_price.group(2))
            else:
                state["gone"] = set_price.group(2) == "1"
        send(handler, "ok\n", "text/plain")
    else:
        shop = re.search(r"/w(\d+)", handler.path)
        send(handler, shop_page(int(shop.group(1)) if shop else 0))


serve(port, log_path, answer)
