#!/usr/bin/env python3
"""A local ftrack site over HTTPS for tests: POST /api batches of query,
create and update operations, signed by the ftrack-user and ftrack-api-key
headers, with ftrack's error objects and metadata.next.offset paging.

Controls: GET /_fake/operations (each operation as "action Entity", in
order), GET /_fake/notes, GET /_fake/versions (each version's status id),
POST /_fake/hang.

Versions come as the API sends them: dd01 in full (its shot 0010 under
sequence SQ01, a review encode on ftrack.server and a "main" frame sequence
on a studio disk by a relative path), dd02 naming the server location by
reference only. List cc02 holds dd02, a task and dd01. Review encodes are
served by the storage origin at their signed URL.
"""
import base64
import hashlib
import json
import re
import sys
import threading
import time
import uuid
from http.server import BaseHTTPRequestHandler

from fake_tls import JsonReplies, run_site_with_storage

SCHEMA_TYPES = ["AssetVersion", "Asset", "Shot", "Sequence", "Episode", "ObjectType", "Task", "Status", "Project",
                "User", "Location", "FileComponent", "ComponentLocation", "Note", "NoteComponent", "ReviewSession",
                "ReviewSessionObject", "AssetVersionList", "ListObject", "ContextCustomAttributeValue"]

STATUSES = [{"id": "aa01", "name": "In Progress"}, {"id": "aa02", "name": "Approved"},
            {"id": "aa03", "name": "Requires Changes"}]


def movie_bytes(component):
    return ("MOVIE-%s-" % component).encode() * 4000


SERVER = {"__entity_type__": "Location", "id": "0c01", "name": "ftrack.server"}


class Site:
    def __init__(self, user, key):
        self.user = user
        self.key = key
        self.lock = threading.Lock()
        self.operations = []
        self.notes = []
        self.hang = False
        self.version_status = {"dd01": "aa01", "dd02": "aa01"}
        self.storage_origin = ""
        self.components = {}  # id to FileComponent data
        self.uploads = {}  # component id to (checksum, content type) the upload must carry
        self.stored = {}  # component id to bytes received
        self.locations = []
        self.note_components = []

    def version(self, id_):
        shot = {"dd01": ("ee01", "0010"), "dd02": ("ee02", "0020")}[id_]
        status = next(s for s in STATUSES if s["id"] == self.version_status[id_])
        review = "c00" + id_[-1]
        if id_ == "dd01":
            components = [
                {"__entity_type__": "FileComponent", "id": "c0a1", "name": "thumbnail", "system_type": "file", "size": 10,
                 "component_locations": [{"__entity_type__": "ComponentLocation", "id": "cl01",
                                          "resource_identifier": "thumbs/0010.jpg", "location": SERVER}]},
                {"__entity_type__": "FileComponent", "id": review, "name": "ftrackreview-mp4_1080", "file_type": ".mp4",
                 "system_type": "file", "size": len(movie_bytes(review)),
                 "component_locations": [{"__entity_type__": "ComponentLocation", "id": "cl02",
                                          "resource_identifier": review, "location": SERVER}]},
                {"__entity_type__": "FileComponent", "id": "c0b1", "name": "main", "system_type": "sequence", "size": "12",
                 "component_locations": [{"__entity_type__": "ComponentLocation", "id": "cl03",
                                          "resource_identifier": "demo/0010/comp.%04d.exr [1001-1024]",
                                          "location": {"__entity_type__": "Location", "id": "0c02", "name": "studio.disk"}}]}]
            parent = {"__entity_type__": "Shot", "id": shot[0], "name": shot[1], "project_id": "bb01",
                      "object_type": {"__entity_type__": "ObjectType", "id": "0b01", "name": "Shot"},
                      "parent": {"__entity_type__": "Sequence", "id": "5e01", "name": "SQ01",
                                 "object_type": {"__entity_type__": "ObjectType", "id": "0b02", "name": "Sequence"}}}
        else:
            components = [
                {"__entity_type__": "FileComponent", "id": "c0b2", "name": "main", "system_type": "file",
                 "component_locations": [{"__entity_type__": "ComponentLocation", "id": "cl04",
                                          "resource_identifier": "c0b2", "location": {"__entity_type__": "Location", "id": "0c01"}}]},
                {"__entity_type__": "FileComponent", "id": review, "name": "ftrackreview-mp4", "file_type": ".mp4",
                 "system_type": "file", "size": 3.9e300,
                 "component_locations": [{"__entity_type__": "ComponentLocation", "id": "cl05",
                                          "resource_identifier": review, "location": {"__entity_type__": "Location", "id": "0c01"}}]}]
            parent = {"__entity_type__": "Shot", "id": shot[0], "name": shot[1], "project_id": "bb01",
                      "object_type": {"__entity_type__": "ObjectType", "id": "0b01", "name": "Shot"},
                      "parent": {"__entity_type__": "Episode", "id": "5e02", "name": "EP1",
                                 "object_type": {"__entity_type__": "ObjectType", "id": "0b03", "name": "Episode"}}}
        return {"__entity_type__": "AssetVersion", "id": id_, "version": 3,
                "asset": {"__entity_type__": "Asset", "id": "a0" + id_[-1], "name": "comp", "parent": parent},
                "task": {"__entity_type__": "Task", "id": "ff0" + id_[-1], "name": "Compositing"},
                "status": {"__entity_type__": "Status", "id": status["id"], "name": status["name"]},
                "components": components}

    def query(self, expression):
        entity = re.search(r" from (\w+)", expression).group(1)
        where = dict(re.findall(r"(\w+) is \"([^\"]*)\"", expression))
        if entity == "User":
            users = [{"id": "0a01", "username": self.user, "first_name": "Review", "last_name": "Bot", "email": ""},
                     {"id": "0a02", "username": "bob", "first_name": "Bob", "last_name": "Lead", "email": "bob@example.com"}]
            data = [{k: v for k, v in u.items() if k != "email"} for u in users
                    if all(u.get(field) == value for field, value in where.items())]
        elif entity == "Location":
            data = [{"id": "0c01", "name": "ftrack.server"}] if where.get("name") == "ftrack.server" else []
        elif entity == "Status":
            data = STATUSES
        elif entity == "Project":
            data = [{"id": "bb01", "name": "demo", "full_name": "Demo"}]
        elif entity == "ReviewSession":
            data = [{"id": "cc01", "name": "Dailies", "created_at": {"__type__": "datetime", "value": "2026-12-01T10:00:00"}}] \
                if where.get("project_id") == "bb01" or where.get("id") == "cc01" else []
        elif entity == "AssetVersionList":
            data = [{"id": "cc02", "name": "Client picks", "date": {"__type__": "datetime", "value": "2026-11-30T09:00:00"}}] \
                if where.get("project_id") == "bb01" or where.get("id") == "cc02" else []
        elif entity == "ListObject":
            data = [{"entity_id": "dd02"}, {"entity_id": "ff01"}, {"entity_id": "dd01"}] if where.get("list_id") == "cc02" else []
        elif entity == "ContextCustomAttributeValue":
            values = [("ee01", "fstart", 1001), ("ee01", "fend", 1024.4), ("bb01", "fps", 24),
                      ("ee02", "fstart", "1001"), ("5e02", "fps", 1000), ("ee01", "colorspace", "ACEScg")]
            keys = re.findall(r"\"([^\"]*)\"", expression.split(" and key in ", 1)[1])
            data = [{"entity_id": e, "key": k, "value": v} for e, k, v in values if k in keys and ('"%s"' % e) in expression]
        elif entity == "ComponentLocation":
            component = where.get("component_id", "")
            data = [{"url": {"value": self.storage_origin + "/media/" + component + "?Signature=m%2F1&Expires=9"}}] \
                if component in ("c001", "c002") and where.get("location_id") == "0c01" else []
        elif entity == "ReviewSessionObject":
            data = [{"version_id": "dd01", "sort_order": 0}, {"version_id": "dd02", "sort_order": 1}] \
                if where.get("review_session_id") == "cc01" else []
        elif entity == "AssetVersion":
            ids = re.findall(r"\"([0-9a-f-]+)\"", expression.split(" in ", 1)[1]) if " in " in expression else []
            data = [self.version(i) for i in ids if i in self.version_status]
            if len(data) == 2:  # the second names its shared entities by reference only, as the API does
                data[1]["status"] = {"__entity_type__": "Status", "id": data[1]["status"]["id"]} \
                    if data[1]["status"]["id"] == data[0]["status"]["id"] else data[1]["status"]
        else:
            return None
        return {"action": "query", "data": data, "metadata": {"next": {"offset": None}}}


class Handler(JsonReplies, BaseHTTPRequestHandler):
    site = None

    def do_GET(self):
        site = self.site
        with site.lock:
            if self.path == "/_fake/operations":
                return self.reply(200, site.operations)
            if self.path == "/_fake/notes":
                return self.reply(200, site.notes)
            if self.path == "/_fake/versions":
                return self.reply(200, site.version_status)
            if self.path == "/_fake/attachments":
                return self.reply(200, {"stored": site.stored, "components": list(site.components),
                                        "note_components": site.note_components})
        return self.reply(404, {"exception": "NotFound", "content": "no such page"})

    def do_POST(self):
        site = self.site
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length) if length else b""
        if self.path == "/_fake/hang":
            site.hang = True
            return self.reply(200, {"hang": True})
        if self.path != "/api":
            return self.reply(404, {"exception": "NotFound", "content": "no such route"})
        if self.headers.get("ftrack-user") != site.user or self.headers.get("ftrack-api-key") != site.key:
            return self.reply(401, {"exception": "InvalidCredentialsError", "content": "The API key is not valid.",
                                    "error_code": "api_credentials_invalid"})
        try:
            operations = json.loads(raw)
        except ValueError:
            return self.reply(400, {"exception": "ValueError", "content": "Malformed JSON"})
        with site.lock:
            for op in operations:
                if op.get("action") == "query":
                    site.operations.append("query " + re.search(r" from (\w+)", op["expression"]).group(1))
                else:
                    site.operations.append(op.get("action", "?") + (" " + op["entity_type"] if "entity_type" in op else ""))
        while site.hang:
            time.sleep(0.2)
        results = []
        with site.lock:
            for op in operations:
                action = op.get("action")
                if action == "query":
                    result = site.query(op.get("expression", ""))
                    if result is None:
                        return self.reply(200, {"exception": "ServerError", "content": "Unknown entity"})
                    results.append(result)
                elif action == "query_server_information":
                    results.append({"version": "4.13.8", "is_timezone_support_enabled": False})
                elif action == "query_schemas":
                    results.append([{"id": t, "type": "object", "primary_key": ["id"],
                                     "properties": {"id": {"type": "string"}}} for t in SCHEMA_TYPES])
                elif action == "create" and op.get("entity_type") == "Note":
                    data = dict(op["entity_data"])
                    data.setdefault("id", str(uuid.uuid4()))  # the server names what a client leaves unnamed
                    if data.get("parent_id") not in site.version_status:
                        return self.reply(200, {"exception": "ServerError", "content": "No such parent"})
                    site.notes.append(data)
                    results.append({"action": "create", "data": data})
                elif action == "create" and op.get("entity_type") == "FileComponent":
                    data = op["entity_data"]
                    site.components[data["id"]] = data
                    results.append({"action": "create", "data": data})
                elif action == "delete" and op.get("entity_type") == "FileComponent":
                    site.components.pop(op["entity_key"][0], None)
                    results.append({"action": "delete", "data": True})
                elif action == "get_upload_metadata":
                    component = op.get("component_id")
                    if component not in site.components:
                        return self.reply(200, {"exception": "NoResultFoundError", "content": "No component"})
                    content_type = "image/png" if op.get("file_name", "").endswith(".png") else "application/octet-stream"
                    site.uploads[component] = (op.get("checksum"), content_type)
                    headers = {"Content-Type": content_type, "x-amz-meta-component": component}
                    if op.get("checksum"):
                        headers["Content-MD5"] = op["checksum"]
                    results.append({"url": site.storage_origin + "/bucket/" + component + "?Signature=s%2F1&Expires=9",
                                    "headers": headers})
                elif action == "create" and op.get("entity_type") == "ComponentLocation":
                    data = op["entity_data"]
                    if data.get("component_id") not in site.stored or data.get("location_id") != "0c01":
                        return self.reply(200, {"exception": "ServerError", "content": "Component not in storage"})
                    site.locations.append(data)
                    results.append({"action": "create", "data": data})
                elif action == "create" and op.get("entity_type") == "NoteComponent":
                    site.note_components.append(op["entity_data"])
                    results.append({"action": "create", "data": op["entity_data"]})
                elif action == "update" and op.get("entity_type") == "AssetVersion":
                    version = op["entity_key"][0]
                    status = op["entity_data"].get("status_id")
                    if version not in site.version_status or status not in [s["id"] for s in STATUSES]:
                        return self.reply(200, {"exception": "NoResultFoundError", "content": "No such entity"})
                    site.version_status[version] = status
                    results.append({"action": "update", "data": op["entity_data"]})
                else:
                    return self.reply(200, {"exception": "ServerError", "content": "Unsupported operation"})
        return self.reply(200, results)


class Storage(JsonReplies, BaseHTTPRequestHandler):
    """The bucket behind ftrack.server: the signed URL is the only credential,
    and the Content-MD5 and type the site asked for must come with the bytes."""

    def do_GET(self):
        site = Handler.site
        path, _, query = self.path.partition("?")
        with site.lock:
            site.operations.append("GET storage " + path)
        component = path.rsplit("/", 1)[1]
        if self.headers.get("ftrack-api-key") is not None or "Signature=" not in query or not path.startswith("/media/"):
            return self.bucket_error(403, "AccessDenied")
        self.reply_bytes(movie_bytes(component), "video/mp4")
        return None

    def do_PUT(self):
        site = Handler.site
        data = self.body()
        component = self.path.split("?")[0].rsplit("/", 1)[1]
        if self.headers.get("Authorization") is not None or self.headers.get("ftrack-api-key") is not None:
            return self.bucket_error(400, "InvalidArgument")
        with site.lock:
            checksum, content_type = site.uploads.get(component, (None, None))
            digest = base64.b64encode(hashlib.md5(data).digest()).decode()
            if checksum is None or self.headers.get("Content-MD5") != digest or self.headers.get("Content-Type") != content_type:
                return self.bucket_error(400, "BadDigest")
            site.stored[component] = len(data)
        self.reply_empty(200)
        return None


if __name__ == "__main__":
    sys.exit(run_site_with_storage(Handler, Storage, lambda args: Site(args.user, args.key),
                                   {"--user": "review_bot", "--key": ""}))
