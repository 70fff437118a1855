"""A studio mirror of the speech models for the tests: HTTPS on 127.0.0.1 with
a certificate of a CA made at test time, serving one file under any path
ending with its name, with Range answers and scripted faults.

Usage: model_mirror.py CERT KEY FILE PORT_OUT
GET /_mode/NAME sets the behaviour of the following requests:
  ok           whole file or ranges
  cut:N        the first answer stops after N bytes (the connection closes), then ok
  corrupt      a copy of the same size with its middle byte changed
  ignore_range 200 with the whole file to a ranged request
  416          416 to a ranged request
  extra        one byte more than the file
  redirect     302 to /moved/..., which serves the file
  redirect_http 302 to an http:// address (a step down)
  loop         302 to itself for ever
  slow         64 KiB every 0.2 s
  stall        the first 64 KiB, then nothing for a minute (the connection stays open)
Every request is appended to FILE.log as "METHOD PATH RANGE".
"""
import http.server
import os
import ssl
import sys
import threading
import time

cert, key, path, port_out = sys.argv[1:5]
with open(path, "rb") as f:
    data = f.read()
corrupt = bytearray(data)
corrupt[len(corrupt) // 2] ^= 0xFF
corrupt = bytes(corrupt)
state = {"mode": "ok", "cut_done": False}
lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, body, start, status, total):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        if status == 206:
            self.send_header("Content-Range", f"bytes {start}-{start + len(body) - 1}/{total}")
        self.end_headers()
        mode = state["mode"]
        if mode == "slow":
            for at in range(0, len(body), 65536):
                self.wfile.write(body[at:at + 65536])
                self.wfile.flush()
                time.sleep(0.2)
            return
        if mode == "stall":
            self.wfile.write(body[:65536])
            self.wfile.flush()
            time.sleep(60)
            return
        if mode.startswith("cut:") and not state["cut_done"]:
            state["cut_done"] = True
            self.wfile.write(body[:int(mode[4:])])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(2)
            return
        self.wfile.write(body)

    def redirect(self, location):
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        rng = self.headers.get("Range", "")
        with open(path + ".log", "a") as log:
            log.write(f"GET {self.path} {rng}\n")
        if self.path.startswith("/_mode/"):
            with lock:
                state["mode"] = self.path[len("/_mode/"):]
                state["cut_done"] = False
            self.send_response(200)
            self.send_header("Content-Length", "2")
            self.end_headers()
            self.wfile.write(b"ok")
            return
        mode = state["mode"]
        if mode == "redirect" and not self.path.startswith("/moved/"):
            return self.redirect("/moved" + self.path)
        if mode == "redirect_http":
            return self.redirect("http://127.0.0.1:1" + self.path)
        if mode == "loop":
            return self.redirect(self.path)
        body = corrupt if mode == "corrupt" else data
        if mode == "extra":
            body = data + b"x"
        start = 0
        if rng.startswith("bytes=") and mode != "ignore_range":
            if mode == "416":
                self.send_response(416)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            start = int(rng[6:].split("-")[0])
            return self.send_body(body[start:], start, 206, len(body))
        self.send_body(body, 0, 200, len(body))


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(port_out + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.replace(port_out + ".tmp", port_out)
server.serve_forever()
