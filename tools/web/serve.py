#!/usr/bin/python3
"""Serves the browser build's folder on this machine only, for trying the game in a browser and
for the tests. Prints the address on one line once it listens ("serving http://...").

Usage: serve.py DIST_DIR [PORT] [--online FILE]
  PORT 0, the default, takes a free one. With --online, FILE (as scripts/online.sh writes it) is
  served as the page's online.json, so that the build's folder itself stays as it was built.
"""

import argparse
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
        ".js": "text/javascript",
    }

    def end_headers(self):
        # Every load asks again, so a new build shows at once; the service worker keeps the
        # offline copy.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def __init__(self, *args, online=None, **kwargs):
        self.online = online
        super().__init__(*args, **kwargs)

    def translate_path(self, path):
        if self.online and path.split("?", 1)[0].split("#", 1)[0] == "/online.json":
            return self.online
        return super().translate_path(path)

    def send_head(self):
        # Modification times count whole seconds: a file rebuilt within the second of the copy
        # the browser holds would be answered "not modified", and a new service worker missed.
        # On this machine's loopback the whole file costs nothing.
        del self.headers["If-Modified-Since"]
        return super().send_head()

    def log_message(self, format, *args):
        pass


def main(argv):
    parser = argparse.ArgumentParser(usage=__doc__)
    parser.add_argument("dist")
    parser.add_argument("port", nargs="?", type=int, default=0)
    parser.add_argument("--online")
    args = parser.parse_args(argv[1:])
    online = os.path.abspath(args.online) if args.online else None
    if online and not os.path.isfile(online):
        sys.stderr.write(f"serve.py: no file {online}\n")
        return 1
    handler = functools.partial(Handler, directory=args.dist, online=online)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler)
    except OSError as error:
        sys.stderr.write(f"serve.py: cannot listen on 127.0.0.1:{args.port}: {error.strerror}\n")
        return 1
    print(f"serving http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
