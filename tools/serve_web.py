#!/usr/bin/env python3
"""Serves the web build of Sugar Spoon on this machine only (127.0.0.1).

    tools/serve_web.py [--port 8080] [--dir build-web/app]

then open http://127.0.0.1:8080/sugarspoon.html. The game's worker threads need
shared memory, which browsers give only to a cross-origin isolated page, so every
answer carries the COOP and COEP headers. Files are sent gzip-compressed to a
browser that asks for it, as a web server would.
"""
import argparse
import functools
import gzip
import http.server
import io
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COMPRESSIBLE = ('.html', '.js', '.wasm', '.data', '.json', '.txt', '.jsonl')


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript', '.data': 'application/octet-stream'}
    cache = {}

    def end_headers(self):
        self.send_header('Cross-Origin-Opener-Policy', 'same-origin')
        self.send_header('Cross-Origin-Embedder-Policy', 'require-corp')
        self.send_header('Cross-Origin-Resource-Policy', 'same-origin')
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        wants_gzip = 'gzip' in self.headers.get('Accept-Encoding', '')
        if not (wants_gzip and os.path.isfile(path) and path.endswith(COMPRESSIBLE)):
            return super().send_head()
        stamp = os.stat(path).st_mtime_ns
        key = (path, stamp)
        if key not in self.cache:
            with open(path, 'rb') as f:
                self.cache[key] = gzip.compress(f.read(), compresslevel=6)
        body = self.cache[key]
        self.send_response(200)
        self.send_header('Content-Type', self.guess_type(path))
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        return io.BytesIO(body)

    def log_message(self, fmt, *args):
        if os.environ.get('SUGARSPOON_SERVE_QUIET') != '1':
            super().log_message(fmt, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('--port', type=int, default=8080)
    parser.add_argument('--dir', default=os.path.join(ROOT, 'build-web', 'app'),
                        help='the folder with sugarspoon.html (default: build-web/app)')

    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.dir, 'sugarspoon.html')):
        sys.exit(f'serve_web.py: no sugarspoon.html in {args.dir}: build it first (README.md, "play in a browser")')
    handler = functools.partial(Handler, directory=args.dir)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', args.port), handler)
    print(f'Serving {args.dir} at http://127.0.0.1:{server.server_port}/sugarspoon.html', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
