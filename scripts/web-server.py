#!/usr/bin/env python3
"""Serves the page's folder on 127.0.0.1 only, with the right types for the game's files.

With --offline FILE, while FILE exists every GET fails (503) as if the network were gone:
the page's test checks that the service worker starts the page all the same.
With --reports FILE, what the page posts to /report/<what> (its test's reports) is appended to
FILE as one JSON line each: {"what": ..., "body": ...}. Prints the address once it listens.
Usage: web-server.py FOLDER [--port N] [--reports FILE]
"""
import argparse
import functools
import http.server
import json
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
    }
    reports = None
    offline = None

    def do_GET(self):
        if self.offline and os.path.exists(self.offline):
            self.send_error(503)
            return
        super().do_GET()

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        path = self.path.split("?", 1)[0]
        if not path.startswith("/report/") or self.reports is None:
            self.send_error(404)
            return
        try:
            parsed = json.loads(body or b"null")
        except ValueError:
            parsed = body.decode("utf-8", "replace")
        with open(self.reports, "a", encoding="utf-8") as out:
            out.write(json.dumps({"what": path[len("/report/"):], "body": parsed}) + "\n")
        self.send_response(204)
        self.end_headers()

    def end_headers(self):
        # A changed build is seen at the next load; the service worker keeps it offline.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--reports")
    parser.add_argument("--offline")
    options = parser.parse_args()
    Handler.reports = options.reports
    Handler.offline = options.offline
    handler = functools.partial(Handler, directory=options.folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), handler)
    print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
