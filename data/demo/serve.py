#!/usr/bin/python3
"""The demo site of `make demo`: the publisher's home page and four invented
gold shops, served from the files in site/ on 127.0.0.1 only.

    serve.py PORT_FILE [PREFERRED_PORT [WATCHED_PID]]

Listens on PREFERRED_PORT when it is free (empty or 0: any), otherwise on a
free port, and writes the port it got to PORT_FILE once it listens. Runs until
it is killed or process WATCHED_PID (by default the one that started it) ends.

The demo build gives each shop a host with a path, such as
127.0.0.1:PORT/swagvault, so one port holds all four: the program's addresses
become /swagvault/index.php?..., /egrich/world-of-warcraft-eur-c-386.html and
so on, mapped to files below."""
import http.server
import os
import sys
import threading
import time
import urllib.parse

SITE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "site")

# Addresses that look like a shop's own scripts; the query decides where it has to.
PAGES = {
    "/swagvault/index.php": "swagvault/us.html",  # the affiliate start page is the US price page
    "/swagvault/world-of-warcraft-eur-c-386.html": "swagvault/eu.html",
    "/egrich/index.php": "egrich/us.html",
    "/egrich/world-of-warcraft-eur-c-386.html": "egrich/eu.html",
    "/mysupersales/mg/?gid=37": "mysupersales/us.html",
    "/mysupersales/mg/?gid=38": "mysupersales/eu.html",
    "/brogame/World-of-Warcraft-US-c-167.html": "brogame/us.html",
    "/brogame/world-of-warcraft-eu-c-326.html": "brogame/eu.html",
}
# Referral links hand over to the shop's front page, as real ones do.
REDIRECTS = {
    "/track/click": "/mysupersales/",
    "/brogame/affiliate/idevaffiliate.php": "/brogame/",
}
TYPES = {".html": "text/html; charset=utf-8", ".css": "text/css; charset=utf-8"}


def file_for(path, query):
    """The file below SITE for a request, or None."""
    if query and path + "?" + query in PAGES:
        return PAGES[path + "?" + query]
    if path in PAGES:
        return PAGES[path]
    rel = urllib.parse.unquote(path).lstrip("/")
    if rel == "" or rel.endswith("/"):
        rel += "index.html"
    full = os.path.realpath(os.path.join(SITE, rel))
    if os.path.commonpath([full, os.path.realpath(SITE)]) != os.path.realpath(SITE):
        return None  # outside the site
    return os.path.relpath(full, SITE) if os.path.isfile(full) else None


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path in REDIRECTS:
            self.send_response(302)
            self.send_header("Location", REDIRECTS[url.path])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        name = file_for(url.path, url.query)
        status = 200 if name else 404
        name = name or "404.html"
        with open(os.path.join(SITE, name), "rb") as f:
            body = f.read()
        self.send_response(status)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(name)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, fmt, *args):
        sys.stderr.write("demo site: " + (fmt % args) + "\n")


def listen(preferred):
    for port in ([preferred] if preferred else []) + [0]:
        try:
            return http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
        except OSError:
            continue
    raise SystemExit("demo site: no free port on 127.0.0.1")


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] != "Z"
    except (FileNotFoundError, IndexError):
        return False


def end_with(pid):
    while alive(pid):
        time.sleep(0.5)
    os._exit(0)


def main():
    if len(sys.argv) not in (2, 3, 4):
        raise SystemExit(__doc__)
    watched = int(sys.argv[3]) if len(sys.argv) == 4 else os.getppid()
    preferred = int(sys.argv[2]) if len(sys.argv) >= 3 and sys.argv[2].isdigit() else 0
    server = listen(preferred)
    threading.Thread(target=end_with, args=(watched,), daemon=True).start()
    tmp = sys.argv[1] + ".tmp"
    with open(tmp, "w") as f:
        f.write(f"{server.server_address[1]}\n")
    os.replace(tmp, sys.argv[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
