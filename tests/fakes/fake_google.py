#!/usr/bin/env python3
"""A local stand-in for Google's sign-in and APIs over HTTPS, for tests: the
authorisation page (answered with the 302 to the loopback redirect that
Google's page gives once the user agrees), the token endpoint with PKCE
checks, the OpenID userinfo, the People API's connections and Gmail's send,
each with the error answers of the service.

Controls: GET /_fake/requests ("METHOD path" lines, query left out),
GET /_fake/tokens (the access tokens issued), GET /_fake/mails (the raw
messages sent), POST /_fake/deny (the next
authorisation is refused by the user), GET /_fake/big (9 MiB),
GET /_fake/redirect (a 302 elsewhere).
"""
import base64
import hashlib
import json
import secrets
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler

from fake_tls import JsonReplies, run_site

CLIENT_ID = "studio-client.apps.googleusercontent.com"
ACCOUNT = {"sub": "1077", "name": "Mira Okafor", "given_name": "Mira", "family_name": "Okafor",
           "email": "mira@studio.example", "email_verified": True, "hd": "studio.example"}
CONNECTIONS = [
    {"resourceName": "people/c1", "names": [{"displayName": "Jon Park"}], "emailAddresses": [{"value": "jon@studio.example"}]},
    {"resourceName": "people/c2", "emailAddresses": [{"value": "lee@studio.example"}]},
    {"resourceName": "people/c3", "names": [{"displayName": "No Mail"}]},
]


class Google:
    lock = threading.Lock()
    codes = {}    # code -> (client_id, redirect_uri, challenge)
    tokens = []
    requests = []
    mails = []    # the raw messages sent through Gmail
    deny_next = False


def s256(verifier):
    return base64.urlsafe_b64encode(hashlib.sha256(verifier.encode()).digest()).rstrip(b"=").decode()


class Handler(JsonReplies, BaseHTTPRequestHandler):
    def note(self):
        with Google.lock:
            Google.requests.append(self.command + " " + urllib.parse.urlsplit(self.path).path)

    def bearer(self):
        value = self.headers.get("Authorization", "")
        token = value[len("Bearer "):] if value.startswith("Bearer ") else ""
        with Google.lock:
            return token if token in Google.tokens else None

    def do_GET(self):
        self.note()
        url = urllib.parse.urlsplit(self.path)
        query = dict(urllib.parse.parse_qsl(url.query))
        if url.path == "/_fake/requests":
            with Google.lock:
                return self.reply(200, Google.requests)
        if url.path == "/_fake/mails":
            with Google.lock:
                return self.reply(200, Google.mails)
        if url.path == "/_fake/tokens":
            with Google.lock:
                return self.reply(200, Google.tokens)
        if url.path == "/_fake/big":
            return self.reply(200, body=b"x" * (9 << 20), content_type="text/plain")
        if url.path == "/_fake/redirect":
            self.send_response(302)
            self.send_header("Location", "/v1/userinfo")
            self.send_header("Content-Length", "5")
            self.end_headers()
            return self.wfile.write(b"moved")
        if url.path == "/o/oauth2/v2/auth":
            return self.authorise(query)
        if url.path == "/v1/userinfo":
            if self.bearer() is None:
                return self.reply(401, {"error": "invalid_request", "error_description": "Invalid Credentials"})
            return self.reply(200, ACCOUNT)
        if url.path == "/v1/people/me/connections":
            if self.bearer() is None:
                return self.reply(401, {"error": {"code": 401, "message": "Request had invalid authentication credentials.",
                                                  "status": "UNAUTHENTICATED"}})
            return self.reply(200, {"connections": CONNECTIONS, "totalPeople": 3, "totalItems": 3})
        self.reply(404, {"error": {"code": 404, "message": "Requested entity was not found.", "status": "NOT_FOUND"}})

    def authorise(self, query):
        if query.get("client_id") != CLIENT_ID:
            return self.reply(401, body=b"<html>Error 401: invalid_client</html>", content_type="text/html")
        redirect = query.get("redirect_uri", "")
        if query.get("response_type") != "code" or query.get("code_challenge_method") != "S256" or not redirect:
            return self.reply(400, body=b"<html>Error 400: invalid_request</html>", content_type="text/html")
        with Google.lock:
            deny, Google.deny_next = Google.deny_next, False
            if not deny:
                code = "4/0A" + secrets.token_urlsafe(24)
                Google.codes[code] = (query["client_id"], redirect, query.get("code_challenge", ""))
        answer = {"state": query.get("state", "")}
        if deny:
            answer["error"] = "access_denied"
        else:
            answer.update(code=code, scope=query.get("scope", ""))
        self.reply_empty(302, [("Location", redirect + "?" + urllib.parse.urlencode(answer))])

    def send_mail(self):
        # Gmail's send: a known bearer token and {"raw": base64url of the message}.
        token = self.headers.get("Authorization", "").removeprefix("Bearer ")
        with Google.lock:
            known = token in Google.tokens
        if not known:
            return self.reply(401, {"error": {"code": 401, "message": "Invalid Credentials"}})
        try:
            raw = json.loads(self.raw_body)["raw"]
            message = base64.urlsafe_b64decode(raw + "=" * (-len(raw) % 4)).decode()
        except (ValueError, KeyError, TypeError):
            return self.reply(400, {"error": {"code": 400, "message": "Invalid raw"}})
        with Google.lock:
            Google.mails.append(message)
            number = len(Google.mails)
        self.reply(200, {"id": "mail-%d" % number, "threadId": "thread-%d" % number, "labelIds": ["SENT"]})

    def do_POST(self):
        self.note()
        url = urllib.parse.urlsplit(self.path)
        self.raw_body = self.body().decode()
        form = dict(urllib.parse.parse_qsl(self.raw_body))
        if url.path == "/_fake/deny":
            with Google.lock:
                Google.deny_next = True
            return self.reply(200, {"deny": True})
        if url.path == "/gmail/v1/users/me/messages/send":
            return self.send_mail()
        if url.path != "/token":
            return self.reply(404, {"error": "not_found"})
        if self.headers.get("Content-Type", "") != "application/x-www-form-urlencoded":
            return self.reply(400, {"error": "invalid_request", "error_description": "Invalid content type"})
        if form.get("client_id") != CLIENT_ID:
            return self.reply(401, {"error": "invalid_client", "error_description": "The OAuth client was not found."})
        with Google.lock:
            issued = Google.codes.pop(form.get("code", ""), None)
        if form.get("grant_type") != "authorization_code" or issued is None or issued[0] != form["client_id"] \
                or issued[1] != form.get("redirect_uri") or issued[2] != s256(form.get("code_verifier", "")):
            return self.reply(400, {"error": "invalid_grant", "error_description": "Bad Request"})
        token = "ya29." + secrets.token_urlsafe(32)
        with Google.lock:
            Google.tokens.append(token)
        self.reply(200, {"access_token": token, "expires_in": 3599, "token_type": "Bearer",
                         "scope": "openid email profile", "id_token": "eyJ.fake.jwt"})


if __name__ == "__main__":
    sys.exit(run_site(Handler))
