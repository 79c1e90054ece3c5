#!/usr/bin/python3
"""Serves the browser build's folder on this machine only, for trying the game in a browser and
for the tests. Prints the address on one line once it listens ("serving http://...").

Usage: serve.py DIST_DIR [PORT]   (PORT 0, the default, takes a free one)
"""

import functools
import http.server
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

    def send_head(self):
        # Modification times count whole seconds: a file rebuilt within the second of the copy
        # the browser holds would be answered "not modified", and a new service worker missed.
        # On this machine's loopback the whole file costs nothing.
        del self.headers["If-Modified-Since"]
        return super().send_head()

    def log_message(self, format, *args):
        pass


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    port = int(argv[2]) if len(argv) == 3 else 0
    handler = functools.partial(Handler, directory=argv[1])
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as error:
        sys.stderr.write(f"serve.py: cannot listen on 127.0.0.1:{port}: {error.strerror}\n")
        return 1
    print(f"serving http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
