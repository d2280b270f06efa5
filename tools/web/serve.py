#!/usr/bin/env python3
"""A small static server for the web build: the right types, gzip for every
browser that takes it, no caching headers beyond validation (the page's own
worker keeps the offline copy). Every file has a validator (ETag and
Last-Modified) that a browser may ask with: an unchanged file is answered
"304 Not Modified", so the browser keeps its copy and what it has compiled of
the page's script instead of downloading everything again.

Usage: serve.py FOLDER [--host 127.0.0.1] [--port 8080]
"""
import argparse
import email.utils
import gzip
import http.server
import os
import sys
from functools import lru_cache

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
}


@lru_cache(maxsize=64)
def compressed(path: str, mtime: float) -> bytes:
    with open(path, "rb") as f:
        return gzip.compress(f.read(), compresslevel=9, mtime=0)


class Handler(http.server.SimpleHTTPRequestHandler):
    # HTTP/1.1: connections kept open between files, and the browser asks with
    # the ETag (it ignores ETags that come over HTTP/1.0).
    protocol_version = "HTTP/1.1"
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def log_message(self, fmt, *args):
        if os.environ.get("STREAMER_SERVE_LOG"):
            super().log_message(fmt, *args)

    def do_GET(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return self.send_error(404, "not found")
        st = os.stat(path)
        kind = TYPES.get(os.path.splitext(path)[1], "application/octet-stream")
        gz = "gzip" in self.headers.get("Accept-Encoding", "")
        # One validator per file version and encoding.
        tag = f'"{st.st_mtime_ns:x}-{st.st_size:x}{"-gz" if gz else ""}"'
        if self.unchanged(tag, st):
            self.send_response(304)
            self.send_validators(tag, st)
            self.end_headers()
            return
        body = compressed(path, st.st_mtime) if gz else open(path, "rb").read()
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.send_validators(tag, st)
        if gz:
            self.send_header("Content-Encoding", "gzip")
        self.end_headers()
        self.wfile.write(body)

    def unchanged(self, tag, st):
        asked = self.headers.get("If-None-Match")
        if asked is not None:
            return tag in [t.strip() for t in asked.split(",")]
        since = self.headers.get("If-Modified-Since")
        try:
            return since is not None and email.utils.parsedate_to_datetime(since).timestamp() >= int(st.st_mtime)
        except (TypeError, ValueError):
            return False

    def send_validators(self, tag, st):
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", self.date_time_string(int(st.st_mtime)))
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("folder")
    ap.add_argument("--host", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=8080)
    a = ap.parse_args()
    os.chdir(a.folder)
    server = http.server.ThreadingHTTPServer((a.host, a.port), Handler)
    host = "127.0.0.1" if a.host in ("0.0.0.0", "") else a.host
    print(f"Streamer Days is served at http://{host}:{server.server_port}/", flush=True)
    if a.host == "0.0.0.0":
        print("(on every network address of this machine: open it from a phone on the same network)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
