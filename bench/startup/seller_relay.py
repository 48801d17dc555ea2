#!/usr/bin/env python3
"""Loopback relay that lets a seller start page count as one fixture page.

The harness counts a page as loaded only when its beacon is /loaded?p=0..4,
which the fixture server sends for the paths /p0../p4 alone.  Three of the
program's start pages are "http://HOST" + a fixed path and query (for
example /index.php?ref=2530&cPath=145&affiliate_banner_id=2), so each of
those hosts is given a port of its own, 127.0.0.1:(FIXTURE_PORT + N), and
this relay passes every connection on that port through to the fixture
server, rewriting only the request line of each request: the page path
becomes /pN (the query is kept).  /loaded (the beacon), /favicon.ico and
/robots.txt go through unchanged, and responses are passed on byte for
byte.  The program keeps its own addresses; the fixture logs /pN, so
launch -> loaded counts all five start pages.

Usage: seller_relay.py FIXTURE_PORT N [N...]
Listens on 127.0.0.1:(FIXTURE_PORT + N) for each N (1..4) and prints
"READY port..." when listening.  Ends when its parent process ends.
"""

import ctypes
import os
import signal
import socket
import sys
import threading
import time

PASS_THROUGH = (b"/loaded", b"/favicon.ico", b"/robots.txt")


def rewrite_head(head, page):
    """The request head with its target's path replaced by /pN."""
    line, sep, rest = head.partition(b"\r\n")
    parts = line.split(b" ")
    if len(parts) == 3:
        target = parts[1]
        path, q, query = target.partition(b"?")
        if path not in PASS_THROUGH:
            parts[1] = b"/p%d" % page + (q + query if q else b"")
    return b" ".join(parts) + sep + rest


def content_length(head):
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            try:
                return int(value.strip())
            except ValueError:
                return 0
    return 0


def pipe(src, dst):
    try:
        while True:
            data = src.recv(65536)
            if not data:
                break
            dst.sendall(data)
    except OSError:
        pass
    finally:
        for s, how in ((dst, socket.SHUT_WR), (src, socket.SHUT_RD)):
            try:
                s.shutdown(how)
            except OSError:
                pass


def serve_client(client, upstream_port, page):
    try:
        up = socket.create_connection(("127.0.0.1", upstream_port), timeout=30)
    except OSError:
        client.close()
        return
    up.settimeout(None)
    for s in (client, up):
        s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    back = threading.Thread(target=pipe, args=(up, client), daemon=True)
    back.start()
    buf, body_left = b"", 0
    try:
        while True:
            data = client.recv(65536)
            if not data:
                break
            buf += data
            out = b""
            while buf:
                if body_left:
                    chunk, buf = buf[:body_left], buf[body_left:]
                    body_left -= len(chunk)
                    out += chunk
                    continue
                end = buf.find(b"\r\n\r\n")
                if end < 0:
                    break
                head, buf = buf[:end + 4], buf[end + 4:]
                out += rewrite_head(head, page)
                body_left = content_length(head)
            if out:
                up.sendall(out)
    except OSError:
        pass
    finally:
        try:
            up.shutdown(socket.SHUT_WR)
        except OSError:
            pass
        back.join(timeout=30)
        client.close()
        up.close()


def listen(port, upstream_port, page):
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind(("127.0.0.1", port))
    srv.listen(64)

    def accept_loop():
        while True:
            client, _ = srv.accept()
            threading.Thread(target=serve_client, args=(client, upstream_port, page), daemon=True).start()

    threading.Thread(target=accept_loop, daemon=True).start()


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
    if parent == 1:
        return 1  # the parent is already gone
    for n in pages:
        listen(upstream + n, upstream, n)
    print("READY", " ".join(str(upstream + n) for n in pages), flush=True)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    while os.getppid() == parent:
        time.sleep(0.5)
    return 0


if __name__ == "__main__":
    sys.exit(main())
