"""What the local fake tracker sites share: the test CA, the TLS server on a
free loopback port, and JSON answers."""
import json
import os
import ssl
import subprocess
import threading
import time
from http.server import ThreadingHTTPServer


def make_ca(folder):
    os.makedirs(folder, exist_ok=True)
    def run(*args):
        subprocess.run(["openssl", *args], check=True, cwd=folder, capture_output=True)
    run("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Dovrane Test CA",
        "-keyout", "ca.key", "-out", "ca.pem")
    with open(os.path.join(folder, "server.ext"), "w") as ext:
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n")
    run("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", "server.key", "-out", "server.csr")
    run("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-days", "2",
        "-extfile", "server.ext", "-out", "server.pem")


def serve_tls(handler, cert_dir, port_file):
    """Serves `handler` over TLS on 127.0.0.1; the port goes to `port_file` once listening."""
    server = ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(cert_dir, "server.pem"), os.path.join(cert_dir, "server.key"))
    server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(port_file + ".part", "w") as out:
        out.write(str(server.server_address[1]))
    os.rename(port_file + ".part", port_file)
    server.serve_forever()


def start_second_origin(handler, cert_dir, port_file):
    """Serves `handler` over TLS on another port, in the background; its origin."""
    threading.Thread(target=serve_tls, args=(handler, cert_dir, port_file), daemon=True).start()
    while not os.path.exists(port_file):
        time.sleep(0.05)
    with open(port_file) as port:
        return "https://127.0.0.1:" + port.read().strip()


class JsonReplies:
    """Mixed into a request handler: quiet, HTTP/1.1, JSON answers."""
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def reply(self, status, value=None, body=None, content_type="application/json"):
        data = body if body is not None else json.dumps(value).encode()
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""
