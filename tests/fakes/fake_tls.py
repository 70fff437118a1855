"""What the local fake tracker sites share: the test CA, the TLS server on a
free loopback port, the command line that starts one, JSON answers, and
faults injected per route.

The fault file ("faults.json" beside the CA folder) is read again for every
request, so a test changes it while the site runs. It holds a list of rules;
the first rule whose "method" ("*" for any) and "path" (a regular expression
searched in the path, query left out) match, and whose count is not used up,
answers the request instead of the site:
  {"path": "...", "method": "PUT", "skip": 2, "times": 1, "name": "..."}
  plus one of:
  "status": 429, "retry_after": "3" (optional), "body": <JSON> (optional)
  "fault": "hang"      no answer until the rule leaves the file (or "seconds" pass)
  "fault": "drip"      a 200 whose body comes one byte every "interval" seconds
  "fault": "cut"       a 200 that promises 1000 bytes and closes after 10
  "fault": "malformed" a 200 whose body is not JSON
  "fault": "endless"   a 200 of 80 MiB
  "fault": "deep"      a 200 of 10^6 nested arrays
  "text": "..."        a 200 whose body is this text (a number like 1e300, say);
                       "{count}" in it becomes how often the rule answered, from 1
"skip" lets that many matching requests through first and "times" limits how
often the rule answers; counts are kept per rule text (give a rule a "name"
to count it afresh). Controls under /_fake/ are never faulted. Each rule that
answers a request adds a line (the rule) to "faults.json.taken", so a test
knows a request reached its fault before it acts on it.
"""
import argparse
import json
import os
import re
import ssl
import subprocess
import threading
import time
import urllib.parse
from http.server import ThreadingHTTPServer


def make_ca(folder):
    """The test CA and the site's certificate. The tests make them once per
    build and keep them with its samples, so they stay valid for years."""
    os.makedirs(folder, exist_ok=True)
    def run(*args):
        subprocess.run(["openssl", *args], check=True, cwd=folder, capture_output=True)
    run("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "3650", "-subj", "/CN=Dovrane Test CA",
        "-keyout", "ca.key", "-out", "ca.pem")
    with open(os.path.join(folder, "server.ext"), "w") as ext:
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n")
    run("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", "server.key", "-out", "server.csr")
    run("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-days", "3650",
        "-extfile", "server.ext", "-out", "server.pem")


FAULT_FILE = None
_fault_counts = {}
_fault_lock = threading.Lock()


def read_fault_rules():
    try:
        with open(FAULT_FILE) as rules:
            value = json.load(rules)
        return value if isinstance(value, list) else []
    except (OSError, ValueError, TypeError):
        return []


def take_fault(method, path):
    """The rule that answers this request, counted, or None."""
    if FAULT_FILE is None or path.startswith("/_fake/"):
        return None
    for rule in read_fault_rules():
        if not isinstance(rule, dict) or rule.get("method", "*") not in ("*", method):
            continue
        if not re.search(rule.get("path", ""), path):
            continue
        key = json.dumps(rule, sort_keys=True)
        with _fault_lock:
            seen = _fault_counts.get(key, 0)
            _fault_counts[key] = seen + 1
        skip = int(rule.get("skip", 0))
        if seen < skip or ("times" in rule and seen >= skip + int(rule["times"])):
            continue
        with _fault_lock, open(FAULT_FILE + ".taken", "a") as taken:
            taken.write(json.dumps(rule, sort_keys=True) + "\n")
        return dict(rule, count=seen - skip + 1)
    return None


def serve_tls(handler, cert_dir, port_file):
    """Serves `handler` over TLS on 127.0.0.1; the port goes to `port_file` once listening."""
    global FAULT_FILE
    FAULT_FILE = os.path.join(os.path.dirname(os.path.abspath(cert_dir)), "faults.json")
    server = ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(cert_dir, "server.pem"), os.path.join(cert_dir, "server.key"))
    server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(port_file + ".part", "w") as out:
        out.write(str(server.server_address[1]))
    os.rename(port_file + ".part", port_file)
    server.serve_forever()


def run_site(handler, options=None, on_make_ca=None, on_start=None):
    """A site's command line: --make-ca FOLDER makes the test CA there (and
    what `on_make_ca(folder)` adds) and ends; else `on_start(args)` sets the
    site up and `handler` is served with --cert-dir and --port-file. `options`
    maps the site's own flags to their defaults."""
    parser = argparse.ArgumentParser()
    for flag in ("--make-ca", "--cert-dir", "--port-file"):
        parser.add_argument(flag)
    for flag, default in (options or {}).items():
        parser.add_argument(flag, default=default)
    args = parser.parse_args()
    if args.make_ca:
        make_ca(args.make_ca)
        if on_make_ca:
            on_make_ca(args.make_ca)
        return 0
    if on_start:
        on_start(args)
    serve_tls(handler, args.cert_dir, args.port_file)
    return 0


def start_second_origin(handler, cert_dir, port_file):
    """Serves `handler` over TLS on another port, in the background; its origin."""
    threading.Thread(target=serve_tls, args=(handler, cert_dir, port_file), daemon=True).start()
    while not os.path.exists(port_file):
        time.sleep(0.05)
    with open(port_file) as port:
        return "https://127.0.0.1:" + port.read().strip()


def run_site_with_storage(handler, storage, make_site, options):
    """A tracker site whose uploads and movies live on a second origin, as a
    cloud bucket: `make_site(args)` becomes `handler.site`, and its
    storage_origin is where `storage` is served."""
    def start(args):
        handler.site = make_site(args)
        handler.site.storage_origin = start_second_origin(storage, args.cert_dir, args.port_file + ".storage")
    return run_site(handler, options, on_start=start)


class JsonReplies:
    """Mixed into a request handler: quiet, HTTP/1.1, JSON answers."""
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def end_headers(self):
        # A fault's answer ends its connection; saying so keeps the client from
        # sending its next request down a socket that is about to close.
        if self.close_connection:
            self.send_header("Connection", "close")
        super().end_headers()

    def reply(self, status, value=None, body=None, content_type="application/json"):
        data = body if body is not None else json.dumps(value).encode()
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def reply_empty(self, status, headers=()):
        """An answer without a body (a redirect, a stored upload), `headers` first."""
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def reply_bytes(self, data, content_type=None):
        """A 200 of raw bytes, typed only where the service types it."""
        self.send_response(200)
        if content_type:
            self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def bucket_error(self, status, code):
        """A storage bucket's refusal: its XML error naming `code`."""
        self.reply(status, body=b"<Error><Code>%s</Code></Error>" % code.encode(), content_type="application/xml")

    def body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def parse_request(self):
        if not super().parse_request():
            return False
        rule = take_fault(self.command, urllib.parse.urlsplit(self.path).path)
        if rule is None:
            return True
        self.body()
        self.close_connection = True
        try:
            self.answer_fault(rule)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
            pass
        return False

    def send_head_of(self, status, length, content_type="application/json"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(length))
        self.end_headers()

    def answer_fault(self, rule):
        fault = rule.get("fault")
        if fault == "hang":
            ends = time.monotonic() + float(rule.get("seconds", 3600))
            listed = {k: v for k, v in rule.items() if k != "count"}
            while time.monotonic() < ends and listed in read_fault_rules():
                time.sleep(0.1)
            return
        if fault == "drip":
            self.send_head_of(200, 100000)
            for _ in range(100000):
                self.wfile.write(b" ")
                self.wfile.flush()
                time.sleep(float(rule.get("interval", 0.5)))
            return
        if fault == "cut":
            self.send_head_of(200, 1000)
            self.wfile.write(b'{"data":[ ')
            self.wfile.flush()
            self.connection.shutdown(2)
            return
        if fault == "endless":
            chunk = b'{"data":[' + b" " * (1 << 20)
            self.send_head_of(200, len(chunk) * 80)
            for _ in range(80):
                self.wfile.write(chunk)
            return
        if fault in ("malformed", "deep") or "text" in rule:
            data = b'{"data": [{"id": 1,' if fault == "malformed" else \
                b"[" * 1000000 + b"]" * 1000000 if fault == "deep" else \
                rule["text"].replace("{count}", str(rule["count"])).encode()
            self.send_head_of(200, len(data))
            self.wfile.write(data)
            return
        status = int(rule.get("status", 500))
        data = json.dumps(rule.get("body", {"errors": [{"status": status, "title": "Injected fault"}]})).encode()
        self.send_response(status)
        if "retry_after" in rule:
            self.send_header("Retry-After", str(rule["retry_after"]))
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
