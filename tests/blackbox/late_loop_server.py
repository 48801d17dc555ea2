#!/usr/bin/python3
"""Loopback web server for a shop page that stops answering after it has
loaded: the MySuperSales start page (/track?to=mysupersales) holds "Argent
Dawn" twice and, LATE seconds after its load, asks for /looping-now and then
runs a script that never ends. Every other path gets a small page with
"Argent Dawn" once. Each request is appended to a log file as
"SECONDS_SINCE_EPOCH PATH".

  late_loop_server.py PORT LOG LATE
"""
import http.server
import sys
import time

port, log_path, late = int(sys.argv[1]), sys.argv[2], float(sys.argv[3])


def page(title, body):
    return (f"<!doctype html><html><head><meta charset='utf-8'><title>{title}</title></head>"
            f"<body style='background:#fff8e0;font-family:sans-serif'>{body}</body></html>").encode()


LOOPS_LATER = page("MySuperSales", "<h1>MySuperSales gold</h1><p>Argent Dawn 10.00</p><p>argent dawn 11.00</p>"
                   "<script>window.addEventListener('load', function () { setTimeout(function () {"
                   "var x = new XMLHttpRequest(); x.open('GET', '/looping-now', false); x.send();"
                   f"for (;;) {{}} }}, {int(late * 1000)}); }});</script>")


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(log_path, "a") as log:
            log.write(f"{time.time():.3f} {self.path}\n")
        body = LOOPS_LATER if self.path == "/track?to=mysupersales" else page("shop", f"<h1>{self.path}</h1>"
                                                                              "<p>Argent Dawn 9.00</p>")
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
