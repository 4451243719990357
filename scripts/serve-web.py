#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 (this machine only) and prints its address.

    serve-web.py FOLDER PORT      (PORT 0: any free port)

The first line printed is the page's address, for a script that waits on it.
WebAssembly is served as application/wasm (browsers compile it while it
downloads); nothing is cached, so a rebuilt page is seen at the next reload.
"""
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".js": "text/javascript", ".html": "text/html; charset=utf-8"}

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, *args):
        pass


def main():
    if len(sys.argv) != 3 or not sys.argv[2].isdigit():
        print("usage: serve-web.py FOLDER PORT", file=sys.stderr)
        return 2
    handler = functools.partial(Handler, directory=sys.argv[1])
    with http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[2])), handler) as server:
        print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
