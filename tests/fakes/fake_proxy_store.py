#!/usr/bin/env python3
"""A stand-in for the session's cloud storage on 127.0.0.1: keeps every PUT
body under the folder given, by its path, and writes its port to a file once
it listens. Usage: fake_proxy_store.py FOLDER PORT_FILE"""
import http.server
import os
import sys

FOLDER = sys.argv[1]


class Store(http.server.BaseHTTPRequestHandler):
    def do_PUT(self):
        name = os.path.basename(self.path.split("?")[0])
        length = int(self.headers.get("Content-Length", "0"))
        with open(os.path.join(FOLDER, name), "wb") as out:
            out.write(self.rfile.read(length))
        self.send_response(200)
        self.end_headers()

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Store)
with open(sys.argv[2] + ".tmp", "w") as out:
    out.write(str(server.server_address[1]) + "\n")
os.rename(sys.argv[2] + ".tmp", sys.argv[2])
server.serve_forever()
