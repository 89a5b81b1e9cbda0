#!/usr/bin/env python3
"""A small HTTP server on 127.0.0.1 for the web-post tests.

Prints its port on the first line, then one JSON line per request received (method, path,
headers, body as latin-1 text). The first argument chooses the answer:
  ok        200 with the body "accepted"
  error     500
  redirect  302 to the relative path "final", which answers 200 "final"
  loop      302 to itself, for ever
  slow      waits 5 s before answering
"""
import json
import sys
import time
from http.server import BaseHTTPRequestHandler, HTTPServer

mode = sys.argv[1] if len(sys.argv) > 1 else "ok"


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def handle_any(self):
        length = int(self.headers.get("Content-Length", "0") or 0)
        body = self.rfile.read(length) if length else b""
        print(json.dumps({"method": self.command, "path": self.path,
                          "headers": dict(self.headers.items()),
                          "body": body.decode("latin-1")}), flush=True)
        if mode == "slow":
            time.sleep(5)
        if mode == "error":
            self.answer(500, b"broken")
        elif mode == "loop" or (mode == "redirect" and not self.path.endswith("/final")):
            self.send_response(302)
            self.send_header("Location", "final" if mode == "redirect" else self.path)
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            self.answer(200, b"final" if self.path.endswith("/final") else b"accepted")

    def answer(self, code, body):
        self.send_response(code)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    do_GET = handle_any
    do_POST = handle_any


server = HTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
