#!/usr/bin/env python3
"""Serves a folder on 127.0.0.1 (this machine only) and prints its address.

    serve-web.py FOLDER PORT      (PORT 0: any free port)

The first line printed is the page's address, for a script that waits on it.
A file with a compressed copy beside it (NAME.br, NAME.gz, as the web build
writes them) is sent as that copy, with its Content-Encoding, to a browser
that accepts it; brotli first. WebAssembly is served as application/wasm
(browsers compile it while it downloads). Every answer must be revalidated
(Cache-Control: no-cache), so a rebuilt page is seen at once while an
unchanged file costs a 304.
"""
import email.utils
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".data": "application/octet-stream",
                      ".js": "text/javascript", ".html": "text/html; charset=utf-8",
                      ".webmanifest": "application/manifest+json"}
    encodings = (("br", ".br"), ("gzip", ".gz"))

    def accepted(self):
        header = self.headers.get("Accept-Encoding", "")
        names = set()
        for part in header.split(","):
            name, _, params = part.strip().partition(";")
            if params.replace(" ", "") not in ("q=0", "q=0.0", "q=0.00", "q=0.000"):
                names.add(name.strip().lower())
        return names

    def send_head(self):
        path = self.translate_path(self.path)
        if not os.path.isfile(path):
            return super().send_head()
        accepted = self.accepted()
        for encoding, suffix in self.encodings:
            if encoding in accepted and os.path.isfile(path + suffix):
                return self.send_file(path + suffix, self.guess_type(path), encoding)
        return self.send_file(path, self.guess_type(path), None)

    def send_file(self, path, content_type, encoding):
        f = open(path, "rb")
        try:
            stat = os.fstat(f.fileno())
            since = self.headers.get("If-Modified-Since")
            if since and "If-None-Match" not in self.headers:
                try:
                    if int(stat.st_mtime) <= email.utils.parsedate_to_datetime(since).timestamp():
                        self.send_response(http.HTTPStatus.NOT_MODIFIED)
                        self.send_header("Vary", "Accept-Encoding")
                        self.end_headers()
                        f.close()
                        return None
                except (TypeError, ValueError, IndexError, OverflowError):
                    pass
            self.send_response(http.HTTPStatus.OK)
            self.send_header("Content-Type", content_type)
            if encoding:
                self.send_header("Content-Encoding", encoding)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Content-Length", str(stat.st_size))
            self.send_header("Last-Modified", self.date_time_string(stat.st_mtime))
            self.end_headers()
            return f
        except Exception:
            f.close()
            raise

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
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
