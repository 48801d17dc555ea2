"""What the black-box tests' web servers share: a threaded server on
127.0.0.1 that appends each request line to a log file before it answers,
and the answers themselves (a page, a plain page naming its path)."""
import http.server
import time

HTML = "text/html; charset=utf-8"


def page(title, body, style="background:#fff8e0"):
    return (f"<!doctype html><html><head><meta charset='utf-8'><title>{title}</title></head>"
            f"<body style='{style}'>{body}</body></html>")


def path_page(path, more=""):
    """The page of any path the server has nothing else for: a heading naming it."""
    return page(f"page {path}", f"<h1>page {path}</h1>{more}")


def send(handler, body, content_type=HTML, headers=()):
    """Answers 200 with this body (str or bytes), never to be cached."""
    if isinstance(body, str):
        body = body.encode()
    handler.send_response(200)
    handler.send_header("Content-Type", content_type)
    handler.send_header("Content-Length", str(len(body)))
    handler.send_header("Cache-Control", "no-store")
    for name, value in headers:
        handler.send_header(name, value)
    handler.end_headers()
    handler.wfile.write(body)


def serve(port, log_path, answer, stamped=False):
    """Serves GET with answer(handler) until killed, logging every path first:
    the tests wait on the log, so a request shows there even when its answer
    is held back or never comes. Stamped, each line is "SECONDS PATH", the
    seconds since the epoch."""

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            with open(log_path, "a") as log:
                log.write(f"{time.time():.3f} {self.path}\n" if stamped else self.path + "\n")
            answer(self)

        def log_message(self, *args):
            pass

    http.server.ThreadingHTTPServer.allow_reuse_address = True
    http.server.ThreadingHTTPServer.daemon_threads = True
    http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler).serve_forever()
