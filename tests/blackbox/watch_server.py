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
import http.server
import re
import sys
import threading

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
    return ("<!doctype html><html><head><meta charset='utf-8'><title>Gold for WoW, US realms</title></head>"
            "<body style='font-family:sans-serif;background:#fffdf4'><h1>Gold, US realms</h1>"
            "<table border='1'><tr><th>Realm</th><th>Faction</th><th>5,000 gold</th><th>10,000 gold</th></tr>"
            f"{body}</table></body></html>")


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(log_path, "a", encoding="utf-8") as log:
            log.write(self.path + "\n")
        set_price = re.match(r"^/set\?(cents|gone)=(\d+)$", self.path)
        if set_price:
            with lock:
                if set_price.group(1) == "cents":
                    state["cents"] = int(set_price.group(2))
                else:
                    state["gone"] = set_price.group(2) == "1"
            body = b"ok\n"
            kind = "text/plain"
        else:
            page = re.search(r"/w(\d+)", self.path)
            body = shop_page(int(page.group(1)) if page else 0).encode("utf-8")
            kind = "text/html; charset=utf-8"
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)


http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
