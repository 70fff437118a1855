#!/usr/bin/env python3
"""A local OpenID Connect provider over HTTPS, for tests, answering as a
Keycloak realm behind an MFA-aware token endpoint does: the discovery
document, the signing keys (JWKS), and the token endpoint's password grant
with a TOTP second factor ("mfa_required" with an "mfa_token", then the
"mfa-otp" grant), each with the provider's error answers. ID tokens are
RS256 JWTs signed with a key made at start.

Users: "ana.lima@studio.example" / "correct horse" (no second factor) and
"elodie@studio.example" / "battery staple" (TOTP).

Controls: GET /_fake/totp (the code an authenticator app shows now),
GET /_fake/requests ("METHOD path" lines), GET /_fake/tokens (access tokens
issued), GET /_fake/forms (the token requests' fields, secrets included, so
a test can see what was sent), POST /_fake/mode?id_token=WORD (the next ID
tokens: "good", "wrong_issuer", "wrong_audience", "expired", "bad_signature",
"alg_none").
"""
import base64
import hashlib
import hmac
import json
import os
import secrets
import struct
import subprocess
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler

from fake_tls import JsonReplies, run_site

CLIENT_ID = "dovrane-review"
TOTP_SECRET = b"12345678901234567890"
USERS = {
    "ana.lima@studio.example": {"password": "correct horse", "sub": "u-100", "totp": False},
    "elodie@studio.example": {"password": "battery staple", "sub": "u-200", "totp": True},
}


class Realm:
    lock = threading.Lock()
    key_file = ""
    kid = "fake-key-1"
    modulus = b""
    mode = "good"
    mfa = {}  # mfa_token -> user name
    tokens = []
    requests = []
    forms = []


def b64url(data):
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode()


LOOK_AROUND_WINDOWS = 10


def totp(at=None):
    counter = int((time.time() if at is None else at) // 30)
    digest = hmac.new(TOTP_SECRET, struct.pack(">Q", counter), hashlib.sha1).digest()
    offset = digest[-1] & 0x0F
    value = struct.unpack(">I", digest[offset:offset + 4])[0] & 0x7FFFFFFF
    return "%06d" % (value % 1000000)


def sign(data):
    return subprocess.run(["openssl", "dgst", "-sha256", "-sign", Realm.key_file], input=data,
                          capture_output=True, check=True).stdout


def id_token(issuer, user):
    now = int(time.time())
    claims = {"iss": issuer, "sub": USERS[user]["sub"], "aud": CLIENT_ID, "azp": CLIENT_ID,
              "exp": now + 300, "iat": now, "email": user, "preferred_username": user.split("@")[0]}
    header = {"alg": "RS256", "typ": "JWT", "kid": Realm.kid}
    mode = Realm.mode
    if mode == "wrong_issuer":
        claims["iss"] = issuer + "/other"
    elif mode == "wrong_audience":
        claims["aud"] = "another-client"
        claims["azp"] = "another-client"
    elif mode == "expired":
        claims["exp"] = now - 3600
        claims["iat"] = now - 7200
    elif mode == "alg_none":
        header["alg"] = "none"
    signed = b64url(json.dumps(header).encode()) + "." + b64url(json.dumps(claims).encode())
    if mode == "alg_none":
        return signed + "."
    signature = bytearray(sign(signed.encode()))
    if mode == "bad_signature":
        signature[10] ^= 0xFF
    return signed + "." + b64url(bytes(signature))


class Handler(JsonReplies, BaseHTTPRequestHandler):
    def issuer(self):
        return "https://127.0.0.1:%d/realms/studio" % self.server.server_address[1]

    def note(self):
        with Realm.lock:
            Realm.requests.append(self.command + " " + urllib.parse.urlsplit(self.path).path)

    def do_GET(self):
        self.note()
        path = urllib.parse.urlsplit(self.path).path
        if path == "/_fake/totp":
            return self.reply(200, {"code": totp()})
        if path in ("/_fake/requests", "/_fake/tokens", "/_fake/forms"):
            with Realm.lock:
                return self.reply(200, {"/_fake/requests": Realm.requests, "/_fake/tokens": Realm.tokens,
                                        "/_fake/forms": Realm.forms}[path])
        if path == "/realms/studio/.well-known/openid-configuration":
            base = self.issuer() + "/protocol/openid-connect"
            return self.reply(200, {"issuer": self.issuer(), "authorization_endpoint": base + "/auth",
                                    "token_endpoint": base + "/token", "jwks_uri": base + "/certs",
                                    "userinfo_endpoint": base + "/userinfo",
                                    "grant_types_supported": ["authorization_code", "password",
                                                              "http://auth0.com/oauth/grant-type/mfa-otp"],
                                    "id_token_signing_alg_values_supported": ["RS256"],
                                    "subject_types_supported": ["public"], "response_types_supported": ["code"]})
        if path == "/realms/studio/protocol/openid-connect/certs":
            return self.reply(200, {"keys": [{"kid": Realm.kid, "kty": "RSA", "alg": "RS256", "use": "sig",
                                              "n": b64url(Realm.modulus), "e": "AQAB"}]})
        self.reply(404, {"error": "not_found"})

    def do_POST(self):
        self.note()
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/_fake/mode":
            with Realm.lock:
                Realm.mode = dict(urllib.parse.parse_qsl(url.query)).get("id_token", "good")
            return self.reply(200, {"ok": True})
        if url.path != "/realms/studio/protocol/openid-connect/token":
            return self.reply(404, {"error": "not_found"})
        if not self.headers.get("Content-Type", "").startswith("application/x-www-form-urlencoded"):
            return self.reply(400, {"error": "invalid_request", "error_description": "Form expected"})
        form = dict(urllib.parse.parse_qsl(self.body().decode(), keep_blank_values=True))
        with Realm.lock:
            Realm.forms.append(form)
        if form.get("client_id") != CLIENT_ID:
            return self.reply(401, {"error": "invalid_client", "error_description": "Invalid client credentials"})
        grant = form.get("grant_type")
        if grant == "password":
            return self.password_grant(form)
        if grant == "http://auth0.com/oauth/grant-type/mfa-otp":
            return self.code_grant(form)
        self.reply(400, {"error": "unsupported_grant_type", "error_description": "Unsupported grant_type"})

    def password_grant(self, form):
        user = form.get("username", "")
        known = USERS.get(user)
        if known is None or known["password"] != form.get("password"):
            return self.reply(401, {"error": "invalid_grant", "error_description": "Invalid user credentials"})
        if "openid" not in form.get("scope", "").split():
            return self.reply(400, {"error": "invalid_scope", "error_description": "openid scope missing"})
        if known["totp"]:
            handle = secrets.token_urlsafe(24)
            with Realm.lock:
                Realm.mfa[handle] = user
            return self.reply(403, {"error": "mfa_required", "error_description": "Multifactor authentication required",
                                    "mfa_token": handle})
        self.issue(user)

    def code_grant(self, form):
        with Realm.lock:
            user = Realm.mfa.get(form.get("mfa_token", ""))
        now = time.time()
        if user is None:
            return self.reply(403, {"error": "invalid_grant", "error_description": "Malformed mfa_token"})
        # The codes of the last five minutes stand, as a server's look-around
        # window allows: a loaded test machine can take that long from reading
        # the code to sending it, and the player's road is what is tested.
        if form.get("otp") not in [totp(now - 30 * back) for back in range(LOOK_AROUND_WINDOWS)]:
            return self.reply(403, {"error": "invalid_grant", "error_description": "Invalid otp_code."})
        with Realm.lock:
            Realm.mfa.pop(form.get("mfa_token"), None)
        self.issue(user)

    def issue(self, user):
        token = "at-" + secrets.token_urlsafe(32)
        with Realm.lock:
            Realm.tokens.append(token)
        self.reply(200, {"access_token": token, "token_type": "Bearer", "expires_in": 300,
                         "id_token": id_token(self.issuer(), user), "scope": "openid email profile"})


def make_signing_key(folder):
    subprocess.run(["openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048",
                    "-out", os.path.join(folder, "signing.key")], check=True, capture_output=True)


def start(args):
    Realm.key_file = os.path.join(args.cert_dir, "signing.key")
    modulus = subprocess.run(["openssl", "rsa", "-in", Realm.key_file, "-noout", "-modulus"],
                             capture_output=True, check=True, text=True).stdout.strip()
    Realm.modulus = bytes.fromhex(modulus.split("=", 1)[1])


if __name__ == "__main__":
    sys.exit(run_site(Handler, on_make_ca=make_signing_key, on_start=start))
