#!/usr/bin/python3
"""Loopback web server for the black-box tests: any path gets a small page
naming it, with three links; /prices gets a long price table (Argent Dawn
four times, in two spellings) under a 100 x 100 red square; /items a list
of five item names. A few paths are hostile pages (a script that never
ends, an alert loop, a page that sends itself to a file, one that asks once
its tab is left) and the file they lead to. The endless script first asks for /looping and waits for the
answer: once that request is in the log, the page no longer answers. Every
request line is appended to a log file.

  site_server.py PORT LOG
"""
import sys

from loopback_site import page, path_page, send, serve

port, log_path = int(sys.argv[1]), sys.argv[2]

REALMS = ["Silvermoon", "Argent Dawn", "Kazzak", "Draenor", "Ragnaros", "Twisting Nether", "Tarren Mill",
          "argent dawn", "Stormscale", "Outland"]


def prices_page():
    rows = "".join(f"<tr><td>{REALMS[i % len(REALMS)]}</td><td>{(i * 37) % 90 + 10}.{i % 100:02d}</td></tr>"
                   for i in range(40))
    return page("prices", f"<div style='width:100px;height:100px;background:#ff0000'></div><table>{rows}</table>",
                style="background:#fff8e0;font-family:sans-serif;margin:8px")


PAGES = {
    "/prices": prices_page(),
    "/loop": page("loop", "<h1>looping</h1><script>var r = new XMLHttpRequest(); r.open('GET', '/looping', false);"
                          " r.send(); for(;;){}</script>"),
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


def answer(handler):
    if handler.path == "/evil.sh":
        send(handler, "#!/bin/sh\necho evil\n", "application/x-sh",
             [("Content-Disposition", 'attachment; filename="../.evil.sh"')])
    elif handler.path in PAGES:
        send(handler, PAGES[handler.path])
    else:
        send(handler, path_page(handler.path, "<p><a href='/a'>to a</a> <a href='/b'>to b</a></p>"))


serve(port, log_path, answer)
