#!/usr/bin/env python3
"""A local Flow Production Tracking site over HTTPS for tests: the REST API 1.1
routes the player uses, with script tokens, paged searches and the
{"errors": [...]} answers of the service.

Controls: GET /_fake/notes, GET /_fake/requests ("METHOD path" lines, query
left out), GET /_fake/versions (each version's status), POST /_fake/hang.

Uploaded movies: version 6012's lies on the storage origin, which redirects
once to a path of its own; its size is only on its attachment (8801).
Version 6013's is served by the site itself, which redirects to storage.
"""
import json
import re
import secrets
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler

from fake_tls import JsonReplies, run_site_with_storage

API = "/api/v1.1"


def record(kind, id_, attributes, relationships=None):
    value = {"type": kind, "id": id_, "attributes": attributes, "links": {"self": "%s/entity/%ss/%d" % (API, kind.lower(), id_)}}
    if relationships:
        value["relationships"] = {name: {"data": data} for name, data in relationships.items()}
    return value


class Site:
    def __init__(self, script, key):
        self.script = script
        self.key = key
        self.lock = threading.Lock()
        self.access = set()
        self.refresh = set()
        self.notes = []
        self.requests = []
        self.hang = False
        self.storage_origin = ""
        self.stored = {}  # storage key to bytes received
        self.status = {6012: "rev", 6013: "rev"}
        self.next_attachment = 9000
        self.attachments = {}  # live attachment id to its note id; a deleted note leaves its own behind
        self.projects = [record("Project", 70, {"name": "Demo"})]
        self.playlists = [record("Playlist", 501, {"code": "Dailies", "updated_at": "2026-12-01T10:00:00Z"})]
        self.people = [record("HumanUser", 41, {"name": "Bob Lead", "email": "bob@example.com"}),
                       record("HumanUser", 42, {"name": "Alice Reviewer", "email": "alice@example.com"})]

    def movie(self, id_):
        if id_ == 6012:
            return {"url": self.storage_origin + "/movies/6012.mp4?X-Amz-Signature=m%2F1", "name": "comp_v012.mp4",
                    "content_type": "video/mp4", "link_type": "upload", "type": "Attachment", "id": 8801}
        return {"url": API + "/entity/versions/6013/movie_file", "name": "comp_v013.mov", "content_type": "video/quicktime",
                "link_type": "upload", "type": "Attachment", "id": 8802, "file_size": len(movie_bytes(6013))}

    def version(self, id_):
        shot = {6012: ("SQ01_0010", 1160), 6013: ("SQ01_0020", 1161)}[id_]
        attributes = {"code": "comp_v%03d" % (id_ - 6000), "sg_status_list": self.status[id_],
                      "sg_path_to_frames": "/shows/demo/%s/comp.####.exr" % shot[0], "sg_first_frame": 1001,
                      "sg_last_frame": 1024, "sg_uploaded_movie_frame_rate": 24.0, "sg_path_to_movie": None,
                      "sg_uploaded_movie": self.movie(id_)}
        return record("Version", id_, attributes, {
            "entity": {"type": "Shot", "id": shot[1], "name": shot[0]},
            "project": {"type": "Project", "id": 70, "name": "Demo"},
            "sg_task": {"type": "Task", "id": 900 + id_ - 6012, "name": "Comp"}})


def movie_bytes(id_):
    return (b"MOVIE%d-" % id_) * 5000


def errors(status, title):
    return {"errors": [{"id": secrets.token_hex(8), "status": status, "code": 102 if status == 401 else 103,
                        "title": title, "source": None, "detail": None, "meta": None}]}


class Handler(JsonReplies, BaseHTTPRequestHandler):
    site = None

    def journal(self):
        path = urllib.parse.urlsplit(self.path).path
        with self.site.lock:
            self.site.requests.append(self.command + " " + path)
        while self.site.hang:
            time.sleep(0.2)
        return path

    def authorised(self):
        header = self.headers.get("Authorization") or ""
        with self.site.lock:
            return header.startswith("Bearer ") and header[7:] in self.site.access

    def control(self, path):
        site = self.site
        with site.lock:
            if path == "/_fake/notes":
                return self.reply(200, site.notes)
            if path == "/_fake/attachments":
                return self.reply(200, sorted(site.attachments))
            if path == "/_fake/requests":
                return self.reply(200, site.requests)
            if path == "/_fake/versions":
                return self.reply(200, {str(k): v for k, v in site.status.items()})
            if path == "/_fake/hang":
                site.hang = True
                return self.reply(200, {"hang": True})
        return self.reply(404, {"message": "no such control"})

    def do_GET(self):
        if self.path.startswith("/_fake/"):
            return self.control(self.path)
        path = self.journal()
        site = self.site
        if not self.authorised():
            return self.reply(401, errors(401, "Unauthorized"))
        if path == API + "/schema/versions/fields/sg_status_list":
            return self.reply(200, {"data": {"properties": {
                "valid_values": {"value": ["wtg", "rev", "apr", "fix"], "editable": False},
                "display_values": {"value": {"rev": "Pending Review", "apr": "Approved", "fix": "Needs Fix"}}}}})
        if path == API + "/entity/playlists/501":
            return self.reply(200, {"data": record("Playlist", 501, {"code": "Dailies"}, {
                "project": {"type": "Project", "id": 70},
                "versions": [{"type": "Version", "id": 6012}, {"type": "Version", "id": 6013}]})})
        if path == API + "/entity/attachments/8801":
            return self.reply(200, {"data": record("Attachment", 8801, {"file_size": len(movie_bytes(6012))})})
        if path == API + "/entity/versions/6013/movie_file":
            self.reply_empty(302, [("Location", site.storage_origin + "/movies/6013.mov?X-Amz-Signature=m%2F2")])
            return None
        note_read = re.fullmatch(API + r"/entity/notes/(\d+)", path)
        if note_read:
            with site.lock:
                note = next((n for n in site.notes if n["id"] == int(note_read.group(1))), None)
                if note is None:
                    return self.reply(404, errors(404, "Record not found"))
                return self.reply(200, {"data": record("Note", note["id"], {"subject": note.get("subject")}, {
                    "project": {"type": "Project", "id": 70},
                    "attachments": [{"type": "Attachment", "id": a["id"]} for a in note.get("attachments", [])]})})
        upload = re.fullmatch(API + r"/entity/notes/(\d+)/_upload", path)
        if upload:
            name = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query).get("filename", [""])[0]
            key = secrets.token_hex(8)
            return self.reply(200, {"data": {"timestamp": "2026-12-18T08:00:00Z", "upload_type": "Attachment",
                                             "upload_id": None, "storage_service": "s3", "original_filename": name,
                                             "multipart_upload": False},
                                    "links": {"upload": site.storage_origin + "/bucket/" + key + "?X-Amz-Signature=abc%2Fdef",
                                              "complete_upload": API + "/entity/notes/%s/_upload" % upload.group(1)}})
        if path.startswith(API + "/entity/versions/"):
            try:
                id_ = int(path.rsplit("/", 1)[1])
            except ValueError:
                id_ = -1
            with site.lock:
                if id_ in site.status:
                    return self.reply(200, {"data": site.version(id_)})
        return self.reply(404, errors(404, "Record not found"))

    def do_POST(self):
        if self.path.startswith("/_fake/"):
            return self.control(self.path)
        path = self.journal()
        site = self.site
        raw = self.body()
        if path == API + "/auth/access_token":
            form = urllib.parse.parse_qs(raw.decode())
            grant = form.get("grant_type", [""])[0]
            with site.lock:
                if grant == "client_credentials":
                    ok = form.get("client_id", [""])[0] == site.script and form.get("client_secret", [""])[0] == site.key
                elif grant == "refresh_token":
                    ok = form.get("refresh_token", [""])[0] in site.refresh
                else:
                    ok = False
                if not ok:
                    return self.reply(400, errors(400, "Can't authenticate script '%s'" % form.get("client_id", [""])[0]))
                access, refresh = "flw-" + secrets.token_hex(16), "frf-" + secrets.token_hex(16)
                site.access.add(access)
                site.refresh.add(refresh)
            return self.reply(200, {"token_type": "Bearer", "access_token": access, "expires_in": 600,
                                    "refresh_token": refresh})
        if not self.authorised():
            return self.reply(401, errors(401, "Unauthorized"))
        if path.endswith("/_search"):
            if self.headers.get("Content-Type") != "application/vnd+shotgun.api3_array+json":
                return self.reply(400, errors(400, "Unsupported content type"))
            try:
                filters = json.loads(raw)["filters"]
            except (ValueError, KeyError, TypeError):
                return self.reply(400, errors(400, "Bad filters"))
            entity = path[len(API + "/entity/"):-len("/_search")]
            with site.lock:
                if entity == "projects":
                    data = site.projects
                elif entity == "playlists":
                    data = site.playlists if filters == [["project", "is", {"type": "Project", "id": 70}]] else []
                elif entity == "versions":
                    ids = filters[0][2] if filters and filters[0][:2] == ["id", "in"] else []
                    data = [site.version(i) for i in ids if i in site.status]
                elif entity == "playlist_version_connections":
                    # The connections sort the playlist's versions as it was arranged: here, its own order.
                    ours = filters == [["playlist", "is", {"type": "Playlist", "id": 501}]]
                    data = [record("PlaylistVersionConnection", 7000 + n, {"sg_sort_order": n + 1},
                                   {"version": {"type": "Version", "id": v}})
                            for n, v in enumerate([6012, 6013])] if ours else []
                elif entity == "human_users":
                    field, value = filters[0][0], filters[0][2]
                    data = [p for p in site.people if p["attributes"].get(field) == value]
                else:
                    return self.reply(404, errors(404, "Unknown entity"))
            return self.reply(200, {"data": data, "links": {"self": self.path}})
        completed = re.fullmatch(API + r"/entity/notes/(\d+)/_upload", path)
        if completed:
            done = json.loads(raw)
            with site.lock:
                note = next((n for n in site.notes if n["id"] == int(completed.group(1))), None)
                if note is None:
                    return self.reply(404, errors(404, "Record not found"))
                site.next_attachment += 1
                site.attachments[site.next_attachment] = note["id"]
                note.setdefault("attachments", []).append({"id": site.next_attachment,
                                                           "name": done["upload_data"]["display_name"],
                                                           "upload_id": done["upload_info"].get("upload_id")})
            self.reply_empty(201)
            return None
        if path == API + "/entity/notes":
            try:
                note = json.loads(raw)
            except ValueError:
                return self.reply(400, errors(400, "Bad JSON"))
            if not isinstance(note, dict) or note.get("project") != {"id": 70, "type": "Project"}:
                return self.reply(400, errors(400, "A note needs its project"))
            with site.lock:
                note_id = 7000 + len(site.notes)
                site.notes.append(dict(note, id=note_id))
            return self.reply(201, {"data": record("Note", note_id, {"subject": note.get("subject"),
                                                                    "content": note.get("content")})})
        return self.reply(404, errors(404, "Not found"))

    def do_DELETE(self):
        path = self.journal()
        site = self.site
        if not self.authorised():
            return self.reply(401, errors(401, "Unauthorized"))
        attachment = re.fullmatch(API + r"/entity/attachments/(\d+)", path)
        if attachment:
            with site.lock:
                if site.attachments.pop(int(attachment.group(1)), None) is None:
                    return self.reply(404, errors(404, "Record not found"))
                for note in site.notes:
                    kept = [a for a in note.get("attachments", []) if a["id"] != int(attachment.group(1))]
                    if len(kept) != len(note.get("attachments", [])):
                        note["attachments"] = kept
                return self.reply(200, {"meta": {"deleted": True}})
        match = re.fullmatch(API + r"/entity/notes/(\d+)", path)
        with site.lock:
            kept = [n for n in site.notes if not match or n["id"] != int(match.group(1))]
            if not match or len(kept) == len(site.notes):
                return self.reply(404, errors(404, "Record not found"))
            site.notes = kept
        return self.reply(200, {"meta": {"deleted": True}})

    def do_PUT(self):
        path = self.journal()
        site = self.site
        if not self.authorised():
            return self.reply(401, errors(401, "Unauthorized"))
        if path.startswith(API + "/entity/versions/"):
            try:
                id_ = int(path.rsplit("/", 1)[1])
                change = json.loads(self.body())
            except ValueError:
                return self.reply(400, errors(400, "Bad request"))
            with site.lock:
                if id_ not in site.status:
                    return self.reply(404, errors(404, "Record not found"))
                if change.get("sg_status_list") not in ("wtg", "rev", "apr", "fix"):
                    return self.reply(400, errors(400, "Invalid status"))
                site.status[id_] = change["sg_status_list"]
                return self.reply(200, {"data": site.version(id_)})
        return self.reply(404, errors(404, "Not found"))


class Storage(JsonReplies, BaseHTTPRequestHandler):
    """The second origin that keeps uploads, as a cloud bucket does: a signed
    URL is the only credential, and any Authorization header is refused."""

    def do_GET(self):
        path = self.path.split("?")[0]
        with Handler.site.lock:
            Handler.site.requests.append("GET storage " + path)
        if self.headers.get("Authorization") is not None or "X-Amz-Signature=" not in self.path:
            return self.bucket_error(403, "AccessDenied")
        if path == "/movies/6012.mp4":
            self.reply_empty(307, [("Location", "/movies/6012-stored.mp4?X-Amz-Signature=m%2F3")])
            return None
        movie = {"/movies/6012-stored.mp4": 6012, "/movies/6013.mov": 6013}.get(path)
        if movie is None:
            return self.bucket_error(404, "NoSuchKey")
        # Only the first movie's object carries a type; the client must not need one.
        self.reply_bytes(movie_bytes(movie), "video/mp4" if movie == 6012 else None)
        return None

    def do_PUT(self):
        site = Handler.site
        data = self.body()
        if self.headers.get("Authorization") is not None:
            return self.bucket_error(400, "InvalidArgument")
        with site.lock:
            site.stored[self.path.split("?")[0]] = len(data)
            site.requests.append("PUT storage " + self.path.split("?")[0].rsplit("/", 1)[0])
        self.reply_empty(200, [("ETag", '"abc"')])
        return None


if __name__ == "__main__":
    sys.exit(run_site_with_storage(Handler, Storage, lambda args: Site(args.script, args.key),
                                   {"--script": "dovrane_review", "--key": ""}))
