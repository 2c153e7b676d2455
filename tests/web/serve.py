#!/usr/bin/env python3
"""Serves the web build (build/web) on this machine only.

    python3 tests/web/serve.py [--dir build/web] [--port 8000] [--isolated]

--isolated adds the cross-origin isolation headers (COOP/COEP) that a threaded build
would need; the game as built runs on one thread and needs none. The tests use the
Server class with extra routes of their own (a promotion service, scripts)."""

import argparse
import functools
import http.server
import os
import threading

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
         ".html": "text/html; charset=utf-8", ".txt": "text/plain; charset=utf-8",
         ".png": "image/png"}


class Handler(http.server.SimpleHTTPRequestHandler):
    isolated = False
    routes = {}  # path -> function(handler) that answers it

    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1], super().guess_type(path))

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        if self.isolated:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

    def do_GET(self):
        route = self.routes.get(self.path.split("?", 1)[0])
        if route:
            route(self)
            return
        super().do_GET()

    def log_message(self, *args):
        pass


class Server:
    """A threaded server on 127.0.0.1 and a port of the system's choosing."""

    def __init__(self, directory, isolated=False, routes=None, port=0):
        handler = type("PiloHandler", (Handler,), {"isolated": isolated, "routes": dict(routes or {})})
        self.httpd = http.server.ThreadingHTTPServer(
            ("127.0.0.1", port), functools.partial(handler, directory=directory))
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path="/"):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", default=os.path.join(root, "build", "web"))
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--isolated", action="store_true")
    args = parser.parse_args()
    server = Server(args.dir, isolated=args.isolated, port=args.port)
    print("serving %s at %s" % (args.dir, server.url()), flush=True)
    try:
        server.thread.join()
    except KeyboardInterrupt:
        server.close()


if __name__ == "__main__":
    main()
