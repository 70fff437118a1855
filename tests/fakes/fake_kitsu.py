#!/usr/bin/env python3
"""A local stand-in for a Kitsu site, over HTTPS with a CA made for the test.

It answers the requests the player's Kitsu connector sends, the way the public
service does (bearer tokens, 401 without one, 404 for unknown ids), keeps the
comments it is sent, and can be told to stop answering so a test can check
that the player never hangs on a silent site.

  fake_kitsu.py --make-ca DIR          writes DIR/ca.pem, DIR/server.pem, DIR/server.key
  fake_kitsu.py --cert-dir DIR --port-file F --user U --password P --preview FILE

Files sent with comments are kept in --upload-dir under their names.
Test controls (no authorisation): GET /_fake/comments, POST /_fake/hang,
POST /_fake/shot-path (body: the first shot's "media_path" data field),
GET /_fake/requests, and POST /_fake/reset, which forgets what earlier
requests left (comments, requests, statuses, uploads, hang) so one site
serves a test's cases one after another.
"""
import email.parser
import email.policy
import json
import os
import secrets
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler

from fake_tls import JsonReplies, run_site


LINK_TASK = "5f0c1d2e-3a4b-4c5d-8e6f-7a8b9c0d1e2f"
ASSET_TASK = "0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"
# Previews of the link's task: an older one, the newest, and a newer broken one.
LINK_PREVIEWS = [
    {"id": "pf5", "task_id": LINK_TASK, "extension": "mp4", "status": "ready", "revision": 1, "is_movie": True},
    {"id": "pf6", "task_id": LINK_TASK, "extension": "mp4", "status": "ready", "revision": 2, "is_movie": True},
    {"id": "pf7", "task_id": LINK_TASK, "extension": "mp4", "status": "broken", "revision": 3, "is_movie": True},
]


class Site:
    def __init__(self, user, password, preview, upload_dir=""):
        self.upload_dir = upload_dir
        self.user = user
        self.password = password
        self.preview = preview
        self.lock = threading.Lock()
        self.access = set()
        self.refresh = set()
        self.forget()
        # Tasks a player link can name, with everything the site gives of them.
        self.tasks = {LINK_TASK: {"entity_id": "sh2", "project_id": "p1", "task_type_id": "tt1"},
                      ASSET_TASK: {"entity_id": "as1", "project_id": "p1", "task_type_id": "tt1"}}

    def forget(self):
        """What requests change goes back to how the site starts (call with the lock held)."""
        self.comments = []
        self.requests = []
        self.hang = False
        self.task_status = {"t1": "st1", "t2": "st1", LINK_TASK: "st1", ASSET_TASK: "st1"}
        if self.upload_dir and os.path.isdir(self.upload_dir):
            for name in os.listdir(self.upload_dir):
                os.remove(os.path.join(self.upload_dir, name))
        size = os.path.getsize(self.preview) if self.preview else 0
        self.data = {
            "/api/data/task-types": [{"id": "tt1", "name": "Compositing"}],
            "/api/data/task-status": [{"id": "st1", "short_name": "wfa", "name": "Waiting For Approval"},
                                      {"id": "st2", "short_name": "done", "name": "Done"},
                                      {"id": "st3", "short_name": "retake", "name": "Retake"}],
            "/api/data/projects/open": [{"id": "p1", "name": "Demo"}],
            "/api/data/persons": [{"id": "u1", "email": "alice@example.com", "full_name": "Alice Reviewer"},
                                  {"id": "u2", "email": "Bob@Example.com", "full_name": "Bob Lead"},
                                  {"id": "u3", "email": "carol@example.com", "full_name": "Carol Gone", "active": False},
                                  {"id": "u4", "email": "twin@example.com", "full_name": "Twin One"},
                                  {"id": "u5", "email": "twin@example.com", "full_name": "Twin Two"},
                                  {"id": "u6", "email": "", "full_name": "Dana Named"}],
            "/api/data/projects/p1": {"id": "p1", "name": "Demo", "fps": "24"},
            "/api/data/playlists/pl1": {"id": "pl1", "name": "Dailies", "project_id": "p1", "for_entity": "shot",
                                        "task_type_id": "tt1",
                                        "shots": [{"entity_id": "sh1", "preview_file_id": "pf1"},
                                                  {"entity_id": "sh2", "preview_file_id": "pf2"}]},
            "/api/data/shots/sh1": {"id": "sh1", "name": "0010", "sequence_name": "SQ01", "frame_in": 1001,
                                    "nb_frames": 24, "tasks": [{"id": "t1", "task_type_id": "tt1", "task_status_id": "st1"}]},
            "/api/data/shots/sh2": {"id": "sh2", "name": "0020", "sequence_name": "SQ01", "frame_in": 1001,
                                    "nb_frames": 24, "tasks": [{"id": "t2", "task_type_id": "tt1", "task_status_id": "st1"}]},
            # Numbers no frame can hold: each reads as unknown.
            "/api/data/playlists/pl9": {"id": "pl9", "name": "Wild", "project_id": "p1", "for_entity": "shot",
                                        "shots": [{"entity_id": "sh8"}, {"entity_id": "sh9"}, {"entity_id": "sh7"}]},
            "/api/data/shots/sh7": {"id": "sh7", "name": "0070", "frame_in": "99999999999999999999", "tasks": []},
            "/api/data/shots/sh8": {"id": "sh8", "name": "0080", "frame_in": 2147483647, "nb_frames": 10, "tasks": []},
            "/api/data/shots/sh9": {"id": "sh9", "name": "0090", "frame_in": 1e300, "frame_out": 2 ** 63, "tasks": []},
            "/api/data/preview-files/pf1": {"id": "pf1", "task_id": "t1", "extension": "mp4", "status": "ready",
                                            "revision": 3, "file_size": size, "is_movie": True},
            "/api/data/assets/as1": {"id": "as1", "name": "Lamp", "tasks": []},
            "/api/data/preview-files/pf2": {"id": "pf2", "task_id": "t2", "extension": "mp4", "status": "processing",
                                            "revision": 1, "file_size": -1, "is_movie": True},
        }


class Handler(JsonReplies, BaseHTTPRequestHandler):
    site = None

    def authorised(self):
        header = self.headers.get("Authorization") or ""
        token = header[len("Bearer "):] if header.startswith("Bearer ") else ""
        with self.site.lock:
            return token in self.site.access

    def control(self, path, raw=b""):
        site = self.site
        with site.lock:
            if path == "/_fake/shot-path":
                site.data["/api/data/shots/sh1"]["data"] = {"media_path": raw.decode("utf-8")}
                return self.reply(200, {"media_path": raw.decode("utf-8")})
            if path == "/_fake/comments":
                return self.reply(200, site.comments)
            if path == "/_fake/requests":
                return self.reply(200, site.requests)
            if path == "/_fake/hang":
                site.hang = True
                return self.reply(200, {"hang": True})
            if path == "/_fake/unhang":
                site.hang = False
                return self.reply(200, {"hang": False})
            if path == "/_fake/reset":
                site.forget()
                return self.reply(200, {"reset": True})
        return self.reply(404, {"message": "no such control"})

    def hang_if_asked(self):
        while self.site.hang:
            time.sleep(0.2)

    def do_GET(self):
        path = self.path
        if path.startswith("/_fake/"):
            return self.control(path)
        site = self.site
        with site.lock:
            site.requests.append("GET " + path)
        self.hang_if_asked()
        if path == "/api/auth/refresh-token":
            header = self.headers.get("Authorization") or ""
            with site.lock:
                if header[len("Bearer "):] not in site.refresh:
                    return self.reply(401, {"message": "bad refresh token"})
                token = "acc-" + secrets.token_hex(16)
                site.access.add(token)
            return self.reply(200, {"access_token": token})
        if not self.authorised():
            return self.reply(401, {"msg": "Missing Authorization Header"})
        if path.startswith("/api/data/projects/p1/playlists?page="):
            page = path.rsplit("=", 1)[1]
            listed = [{"id": "pl1", "name": "Dailies", "updated_at": "2026-12-01T10:00:00"}] if page == "1" else []
            return self.reply(200, listed)
        if path.startswith("/api/data/tasks/"):
            task = path[len("/api/data/tasks/"):]
            with site.lock:
                if task not in site.task_status:
                    return self.reply(404, {"message": "not found"})
                return self.reply(200, {"id": task, "task_status_id": site.task_status[task], **site.tasks.get(task, {})})
        if path.startswith("/api/data/preview-files?task_id="):
            task = path.rsplit("=", 1)[1]
            return self.reply(200, [p for p in LINK_PREVIEWS if p["task_id"] == task])
        if path in ("/api/movies/originals/preview-files/pf1.mp4", "/api/movies/originals/preview-files/pf6.mp4"):
            with open(site.preview, "rb") as movie:
                return self.reply(200, body=movie.read(), content_type="video/mp4")
        if path in site.data:
            return self.reply(200, site.data[path])
        return self.reply(404, {"message": "not found"})

    def do_POST(self):
        path = self.path
        if path.startswith("/_fake/"):
            return self.control(path, self.body())
        site = self.site
        raw = self.body()
        with site.lock:
            site.requests.append("POST " + path)
        self.hang_if_asked()
        if path == "/api/auth/login":
            try:
                form = json.loads(raw)
            except ValueError:
                return self.reply(400, {"message": "bad json"})
            if form.get("email") != site.user or form.get("password") != site.password:
                return self.reply(400, {"login": False})
            access, refresh = "acc-" + secrets.token_hex(16), "ref-" + secrets.token_hex(16)
            with site.lock:
                site.access.add(access)
                site.refresh.add(refresh)
            return self.reply(200, {"login": True, "access_token": access, "refresh_token": refresh,
                                    "user": {"full_name": "Alice Reviewer", "email": site.user}})
        if not self.authorised():
            return self.reply(401, {"msg": "Missing Authorization Header"})
        if path.startswith("/api/actions/tasks/") and path.endswith("/comment"):
            task = path[len("/api/actions/tasks/"):-len("/comment")]
            with site.lock:
                if task not in site.task_status:
                    return self.reply(404, {"message": "not found"})
            ctype = self.headers.get("Content-Type") or ""
            files = []
            if ctype.startswith("multipart/form-data"):
                message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
                    b"Content-Type: " + ctype.encode() + b"\r\n\r\n" + raw)
                fields = {}
                for part in message.iter_parts():
                    name = part.get_param("name", header="content-disposition")
                    filename = part.get_filename()
                    payload = part.get_payload(decode=True) or b""
                    if filename:
                        files.append({"name": filename, "bytes": len(payload)})
                        if site.upload_dir:
                            os.makedirs(site.upload_dir, exist_ok=True)
                            with open(os.path.join(site.upload_dir, os.path.basename(filename)), "wb") as out:
                                out.write(payload)
                    else:
                        fields[name] = payload.decode()
            else:
                try:
                    fields = json.loads(raw)
                except ValueError:
                    return self.reply(400, {"message": "bad json"})
            status = fields.get("task_status_id", "")
            with site.lock:
                if status not in ("st1", "st2", "st3"):
                    return self.reply(400, {"message": "unknown task status"})
                site.task_status[task] = status
                comment_id = "c%d" % (len(site.comments) + 1)
                site.comments.append({"id": comment_id, "task_id": task, "text": fields.get("comment", ""),
                                      "task_status_id": status, "files": files,
                                      "person_id": fields.get("person_id", "")})
            return self.reply(201, {"id": comment_id, "task_status_id": status})
        return self.reply(404, {"message": "not found"})


def start(args):
    Handler.site = Site(args.user, args.password, args.preview, args.upload_dir)


if __name__ == "__main__":
    sys.exit(run_site(Handler, {"--user": "alice@example.com", "--password": "", "--preview": "", "--upload-dir": ""},
                      on_start=start))
