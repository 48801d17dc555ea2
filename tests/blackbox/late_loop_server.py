#!/usr/bin/python3
"""Loopback web server for a shop page that stops answering after it has
loaded: the MySuperSales start page (/track?to=mysupersales) holds "Argent
Dawn" twice and, LATE seconds after its load, asks for /looping-now and then
runs a script that never ends. Every other path gets a small page with
"Argent Dawn" once. Each request is appended to a log file as
"SECONDS_SINCE_EPOCH PATH".

  late_loop_server.py PORT LOG LATE
"""
import sys

from loopback_site import page, send, serve

port, log_path, late = int(sys.argv[1]), sys.argv[2], float(sys.argv[3])
STYLE = "background:#fff8e0;font-family:sans-serif"
LOOPS_LATER = page("MySuperSales", "<h1>MySuperSales gold</h1><p>Argent Dawn 10.00</p><p>argent dawn 11.00</p>"
                   "<script>window.addEventListener('load', function () { setTimeout(function () {"
                   "var x = new XMLHttpRequest(); x.open('GET', '/looping-now', false); x.send();"
                   f"for (;;) {{}} }}, {int(late * 1000)}); }});</script>", style=STYLE)


def answer(handler):
    if handler.path == "/track?to=mysupersales":
        send(handler, LOOPS_LATER)
    else:
        send(handler, page("shop", f"<h1>{handler.path}</h1><p>Argent Dawn 9.00</p>", style=STYLE))


serve(port, log_path, answer, stamped=True)
