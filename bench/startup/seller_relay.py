#!/usr/bin/env python3
"""Loopback relay that lets a seller start page count as one fixture page.

The fixture server's harness counts a page as loaded only when its beacon is
/loaded?p=0..4, which it sends for the paths /p0../p4 alone.  Three of the
program's start pages are "http://HOST" + a fixed path and query (for
example /index.php?ref=2530&cPath=145&affiliate_banner_id=2), so each of
those hosts is given a port of its own, 127.0.0.1:(FIXTURE_PORT + N), and
this relay forwards every request on that port to the fixture server with
the page path replaced by /pN.  The beacon, favicon and robots.txt go
through unchanged.  The program keeps its own addresses; the fixture logs
/pN, so launch -> loaded counts all five start pages.

Usage: seller_relay.py FIXTURE_PORT N [N...]
Listens on 127.0.0.1:(FIXTURE_PORT + N) for each N (1..4).  Ends when its
parent process ends.
"""

import ctypes
import http.client
import http.server
import os
import signal
import socketserver
import sys
import threading
import time
import urllib.parse

PASS_THROUGH = {"/loaded", "/favicon.ico", "/robots.txt"}
HOP_HEADERS = {"connection", "keep-alive", "proxy-connection", "transfer-encoding", "upgrade"}


def make_handler(upstream_port, page):
    class Relay(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, fmt, *args):
            pass

        def _relay(self):
            parts = urllib.parse.urlsplit(self.path)
            target = self.path
            if parts.path not in PASS_THROUGH:
                target = "/p%d" % page + ("?" + parts.query if parts.query else "")
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length) if length else None
            headers = {k: v for k, v in self.headers.items() if k.lower() not in HOP_HEADERS}
            headers["Host"] = "127.0.0.1:%d" % upstream_port
            try:
                conn = http.client.HTTPConnection("127.0.0.1", upstream_port, timeout=30)
                conn.request(self.command, target, body=body, headers=headers)
                resp = conn.getresponse()
                data = resp.read()
            except OSError as exc:
                self.send_error(502, "fixture server: %s" % exc)
                return
            self.send_response(resp.status, resp.reason)
            for k, v in resp.getheaders():
                if k.lower() not in HOP_HEADERS and k.lower() != "content-length":
                    self.send_header(k, v)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(data)
            self.wfile.flush()
            conn.close()

        do_GET = do_POST = do_HEAD = _relay

    return Relay


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    upstream = int(sys.argv[1])
    pages = [int(a) for a in sys.argv[2:]]
    # End with the parent (the harness), even when it is killed.
    try:
        ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except OSError:
        pass
    parent = os.getppid()
    servers = []
    for n in pages:
        srv = Server(("127.0.0.1", upstream + n), make_handler(upstream, n))
        threading.Thread(target=srv.serve_forever, kwargs={"poll_interval": 0.2}, daemon=True).start()
        servers.append(srv)
    print("READY", " ".join(str(upstream + n) for n in pages), flush=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    while os.getppid() == parent:
        time.sleep(0.5)
    return 0


if __name__ == "__main__":
    sys.exit(main())
