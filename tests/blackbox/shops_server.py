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
import http.server
import socket
import sys
import time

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
    return ("<!doctype html><html><head><meta charset='utf-8'><title>" + shop + "</title></head>"
            "<body style='background:#fff8e0;font-family:sans-serif;margin:8px'>"
            f"<h1>{shop} gold</h1><table>{''.join(cells)}</table></body></html>")


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(log_path, "a") as log:
            log.write(self.path + "\n")
        global healed
        if self.path == "/heal":
            healed = True
        if self.path == FAILING and not healed:
            self.connection.shutdown(socket.SHUT_RDWR)
            self.close_connection = True
            return
        if self.path == HELD:
            time.sleep(hold)
        if self.path in PAGES:
            body = shop_page(*PAGES[self.path]).encode()
        else:
            body = (f"<!doctype html><html><head><title>page {self.path}</title></head>"
                    f"<body style='background:#fff8e0'><h1>page {self.path}</h1></body></html>").encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


http.server.ThreadingHTTPServer.allow_reuse_address = True
http.server.ThreadingHTTPServer.daemon_threads = True
http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
