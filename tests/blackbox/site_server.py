#!/usr/bin/python3
"""Loopback web server for the black-box tests: any path gets a small page
naming it, with three links; /prices gets a long price table (Argent Dawn
four times, in two spellings) under a 100 x 100 red square; /items a list of five item names. A few paths are
hostile pages (a script that never ends, an alert loop, a page that sends
itself to a file, one that asks once its tab is left) and the file they lead to. Every request line is appended
to a log file."""
import http.server
import sys

port, log_path = int(sys.argv[1]), sys.argv[2]

REALMS = ["Silvermoon", "Argent Dawn", "Kazzak", "Draenor", "Ragnaros", "Twisting Nether", "Tarren Mill",
          "argent dawn", "Stormscale", "Outland"]


def prices_page():
    rows = "".join(f"<tr><td>{REALMS[i % len(REALMS)]}</td><td>{(i * 37) % 90 + 10}.{i % 100:02d}</td></tr>"
                   for i in range(40))
    return ("<!doctype html><html><head><title>prices</title></head>"
            "<body style='background:#fff8e0;font-family:sans-serif;margin:8px'>"
            "<div style='width:100px;height:100px;background:#ff0000'></div>"
            f"<table>{rows}</table></body></html>")


def page(title, body):
    return (f"<!doctype html><html><head><meta charset='utf-8'><title>{title}</title></head>"
            f"<body style='background:#fff8e0'>{body}</body></html>")


HOSTILE = {
    "/loop": page("loop", "<h1>looping</h1><script>for(;;){}</script>"),
    "/alerts": page("alerts", "<h1>alerts</h1><script>setTimeout(function(){for(;;){alert('again')}}, 50)</script>"),
    "/sends-to-file": page("sends", "<h1>sends</h1><script>setTimeout(function(){location='/evil.sh'}, 50)</script>"),
    # Asks its question once its tab is left, as a page in a hidden tab may.
    "/asks-when-hidden": page("asks", "<h1>asks when hidden</h1><script>document.addEventListener("
                              "'visibilitychange', function () { if (document.hidden) alert('Your card?') })</script>"),
    "/items": page("items", "<h1>Items</h1><p>Items seen in the auction house:</p><ul style='font-size:16px'>"
                   "<li>\u00c9lixir of Giants</li><li>Zebra Hide</li><li>\u00c4rger Stone</li>"
                   "<li>arcane Dust x5</li><li>Frostweave Cloth</li></ul>"),
    "/links": page("Gold / Prices: EU", "<a href='/evil.sh' style='display:block;width:400px;height:150px;"
                   "background:#8080ff'>save the file</a><p>plain text</p>"),
}


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(log_path, "a") as log:
            log.write(self.path + "\n")
        if self.path == "/evil.sh":
            body = b"#!/bin/sh\necho evil\n"
            self.send_response(200)
            self.send_header("Content-Type", "application/x-sh")
            self.send_header("Content-Disposition", 'attachment; filename="../.evil.sh"')
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        if self.path == "/prices":
            body = prices_page().encode()
        elif self.path in HOSTILE:
            body = HOSTILE[self.path].encode()
        else:
            body = (f"<!doctype html><html><head><title>page {self.path}</title></head>"
                    f"<body style='background:#fff8e0'><h1>page {self.path}</h1>"
                    "<p><a href='/a'>to a</a> <a href='/b'>to b</a></p></body></html>").encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


http.server.ThreadingHTTPServer.allow_reuse_address = True
http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
