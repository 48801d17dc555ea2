#!/usr/bin/python3
"""Loopback web server for the price board: each seller's start and US page
holds rows for the realm "Amberwatch" in a layout of its own, with prices in
dollars or euros: SwagVault a table with the amounts in its headings (and a
cheaper row that is not shown), EGRICH a table whose columns come in another
order, MySuperSales a list whose items say amount and price in one text,
BroGame cards of divs in euros. With ROWS set, every shop page is instead a
table of ROWS rows that all hold the realm (for the benchmark). Every
request line is appended to a log file.

  board_server.py PORT LOG [ROWS]
"""
import sys

from loopback_site import page, path_page, send, serve

port, log_path = int(sys.argv[1]), sys.argv[2]
rows = int(sys.argv[3]) if len(sys.argv) > 3 else 0

SWAGVAULT = """<table>
<tr><th>Realm</th><th>Faction</th><th>1,000 gold</th><th>10,000 gold</th></tr>
<tr><td>Amberwatch</td><td>Horde</td><td>$11.99</td><td>$113.34</td></tr>
<tr><td>Silvermoon</td><td>Horde</td><td>$9.99</td><td>$95.00</td></tr>
<tr style="display:none"><td>Amberwatch</td><td>Horde</td><td>$0.50</td><td>$1.00</td></tr>
<tr><td>Amberwatch</td><td>Alliance</td><td>$12.49</td><td>$118.00</td></tr>
</table>"""
EGRICH = """<table>
<tr><th>Price</th><th>Gold</th><th>Server</th></tr>
<tr><td>$57.50</td><td>5k</td><td>Amberwatch - Horde</td></tr>
<tr><td>$51.00</td><td>5k</td><td>Kazzak - Horde</td></tr>
</table>"""
MYSUPERSALES = """<ul>
<li>Amberwatch Horde: 10,000 gold for $104.99</li>
<li>Draenor Horde: 10,000 gold for $99.00</li>
</ul>"""
BROGAME = """<div><div class="card"><b>Amberwatch</b> &middot; Horde<br>10.000 g &ndash; 99,50 &euro;</div>
<div class="card"><b>Ragnaros</b> &middot; Horde<br>10.000 g &ndash; 80,00 &euro;</div></div>"""

# path -> (shop, body)
PAGES = {
    "/index.php?ref=2530&cPath=145&affiliate_banner_id=2": ("SwagVault", SWAGVAULT),  # start and US
    "/index.php?ref=30&cPath=0&affiliate_banner_id=2": ("EGRICH", EGRICH),  # start and US
    "/track?to=mysupersales": ("MySuperSales", MYSUPERSALES),  # start
    "/mg/?gid=37": ("MySuperSales", MYSUPERSALES),  # US
    "/affiliate/idevaffiliate.php?id=175": ("BroGame", BROGAME),  # start
    "/World-of-Warcraft-US-c-167.html": ("BroGame", BROGAME),  # US
}


def many_rows(shop):
    cells = [f"<tr><td>Amberwatch</td><td>Horde</td><td>{i} min</td><td>${10 + i % 90}.{i % 100:02d}</td></tr>"
             for i in range(rows)]
    return "<table><tr><th>Realm</th><th>Faction</th><th>Delivery</th><th>10,000 gold</th></tr>" + "".join(cells) + \
        "</table>"


def shop_page(shop, body):
    return page(shop, f"<h1>{shop} gold</h1>{many_rows(shop) if rows else body}",
                style="background:#fff8e0;font-family:sans-serif;margin:8px")


def answer(handler):
    if handler.path in PAGES:
        send(handler, shop_page(*PAGES[handler.path]))
    else:
        send(handler, path_page(handler.path))


serve(port, log_path, answer)
