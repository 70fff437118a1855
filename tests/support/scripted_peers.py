"""Scripted peers of a review session for the tests: hostile seats, a seat
that pilots with a playlist of its own, a room that floods its client, and a TLS room. Each mode writes what it saw to OUT.
A seat's TARGET is a port of a plain room on this computer (a test relay) or a hosted session's invitation link
(wss://host:port/SESS-...?fp=<fingerprint>), whose certificate the seat checks against the fingerprint."""
import asyncio
import base64
import contextlib
import hashlib
import io
import json
import os
import socket
import ssl
import struct
import sys
import time

import websockets


def write(path, text):
    with open(path + ".tmp", "w") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


def link_pin(target):
    return target.split("fp=", 1)[1][:64]


def unverified_tls():
    """The certificate is self-signed for one session: it is checked by its pin, not by a chain."""
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    return context


def check_pin(ssl_object, target):
    seen = hashlib.sha256(ssl_object.getpeercert(binary_form=True)).hexdigest()
    if seen != link_pin(target):
        raise ssl.SSLError(f"the host's certificate {seen} is not the invitation's")


@contextlib.asynccontextmanager
async def connect(target, **options):
    if target.isdigit():
        async with websockets.connect(f"ws://127.0.0.1:{target}", **options) as ws:
            yield ws
        return
    async with websockets.connect(target, ssl=unverified_tls(), **options) as ws:
        check_pin(ws.transport.get_extra_info("ssl_object"), target)
        yield ws


def raw_socket(target):
    """A byte stream to TARGET: plain for a port, TLS with the pin checked for a link."""
    if target.isdigit():
        return socket.create_connection(("127.0.0.1", int(target))), f"127.0.0.1:{target}"
    host_port = target.split("://", 1)[1].split("/", 1)[0]
    host, port = host_port.rsplit(":", 1)
    s = unverified_tls().wrap_socket(socket.create_connection((host, int(port))))
    check_pin(s, target)
    return s, host_port


def presence(session, password, sender):
    return json.dumps({"type": "presence", "session_id": session, "sender_id": sender, "name": sender,
                       "password": password, "timestamp": 0})


async def origin(port, out):
    try:
        async with connect(port, origin="http://evil.example"):
            write(out, "opened")
    except websockets.exceptions.InvalidStatusCode as error:
        write(out, str(error.status_code))


async def seat(port, out, first):
    async with connect(port) as ws:
        await ws.send(first)
        try:
            while True:
                await asyncio.wait_for(ws.recv(), 30)
        except websockets.exceptions.ConnectionClosed as closed:
            write(out, f"{closed.code} {closed.reason}")


async def flood_chat(port, out, session, password, sender, seconds):
    """Authenticates, then sends large chat messages as fast as the gate lets them through."""
    async with connect(port, max_size=None) as ws:
        await ws.send(presence(session, password, sender))
        chat = json.dumps({"type": "chat_message", "session_id": session, "sender_id": sender,
                           "sender_name": sender, "text": "z" * 60000})
        end = time.monotonic() + seconds
        sent = 0
        while time.monotonic() < end:
            await ws.send(chat)
            sent += 1
            if sent % 20 == 0:
                await asyncio.sleep(0.1)
        write(out, str(sent))


def full_presence(session, password, sender):
    return json.dumps({"type": "presence", "session_id": session, "sender_id": sender, "name": sender,
                       "initials": "PS", "email": "", "color_r": 0.5, "color_g": 0.5, "color_b": 0.5,
                       "color_a": 1.0, "is_driver": False, "hand_raised": False, "is_muted": False,
                       "is_synced": True, "password": password, "timestamp": 0})


async def pilot_playlist(port, out, session, password, sender, paths_file):
    """Joins as a full seat; once the host hands it control, sends the
    playlist of PATHS_FILE (one path a line) and stays."""
    with open(paths_file) as f:
        paths = f.read().split("\n")
    async with connect(port, max_size=None) as ws:
        await ws.send(full_presence(session, password, sender))
        write(out, "joined")
        async for text in ws:
            message = json.loads(text)
            if message.get("type") == "presence" and message.get("sender_id") == sender and message.get("is_driver"):
                await ws.send(json.dumps({"type": "playlist_sync", "session_id": session, "sender_id": sender,
                                          "timestamp": 1.0, "paths": paths, "current_playlist_idx": 0}))
                write(out, "sent")


async def refusing_pilot(port, out, session, password, sender, reason):
    """Joins as a full seat; once it pilots, answers every proposal with a
    refusal for REASON and writes how many it refused."""
    async with connect(port, max_size=None) as ws:
        await ws.send(full_presence(session, password, sender))
        write(out, "joined")
        refused = 0
        async for text in ws:
            message = json.loads(text)
            if message.get("type") != "paint_proposal" or not isinstance(message.get("seq"), int):
                continue
            await ws.send(json.dumps({"type": "paint_refusal", "session_id": session, "sender_id": sender,
                                      "timestamp": 1.0, "target_id": message.get("sender_id"),
                                      "seqs": [message["seq"]], "reason": reason}))
            refused += 1
            write(out, f"refused {refused}")


def note_thumb(path, message):
    """One line per picture for the web page: its row, file name, the size it
    claims and the size the JPEG decodes to."""
    try:
        from PIL import Image
        picture = Image.open(io.BytesIO(base64.b64decode(message["data"], validate=True)))
        picture.load()
        decoded = f"{picture.format} {picture.width}x{picture.height}"
    except Exception as error:  # noqa: BLE001 - the line says what went wrong
        decoded = f"bad {error}"
    line = (f"{message.get('playlist_idx')} {message.get('item_id')} {message.get('w')}x{message.get('h')} "
            f"count={message.get('count')} {decoded}\n")
    with open(path, "a") as f:
        f.write(line)


def attachment_route(folder, log):
    """The relay's HTTP route for note pictures, on the room's own port: a GET
    of /api/v1/sessions/<id>/attachments/<attachment id> answers the file of
    that name in FOLDER (404 when there is none); each GET is added to LOG."""
    from http import HTTPStatus

    def answer(path, headers):
        parts = path.split("?")[0].split("/")
        if len(parts) != 7 or parts[1:4] != ["api", "v1", "sessions"] or parts[5] != "attachments":
            return None  # a seat's upgrade: the room takes it
        with open(log, "a") as f:
            f.write(f"GET {path} bearer={'Authorization' in headers}\n")
        picture = os.path.join(folder, os.path.basename(parts[6]))
        if not os.path.isfile(picture):
            return HTTPStatus.NOT_FOUND, [("Content-Type", "text/plain")], b"no such attachment"
        with open(picture, "rb") as f:
            body = f.read()
        return HTTPStatus.OK, [("Content-Type", "image/png"), ("Content-Length", str(len(body)))], body

    return answer


async def relay_room(port, out, allow_file):
    """A relay room on this computer: relays each text to every other seat,
    notes in OUT when the host (its opening presence holds "host_token") sent
    its "session_policy", and once ALLOW_FILE names a sender id, sends every
    seat a policy that lets that seat decide. Like the relay service it says
    on arrival that it keeps note pictures ("relay_info") and serves those
    placed in OUT.attachments over HTTP (each GET listed in OUT.gets). Every
    text but pictures is listed in OUT.said as its sender ("host" for the
    host) and type."""
    seats = set()
    seen = {"host_policy": False, "allowing": None}
    os.makedirs(out + ".attachments", exist_ok=True)
    relay_info = json.dumps({"type": "relay_info", "session_id": "", "sender_id": "relay", "timestamp": 0.0,
                             "features": ["attachments"]})

    async def note():
        write(out, "host-policy" if seen["host_policy"] else "open")

    async def seat_loop(ws):
        seats.add(ws)
        await ws.send(relay_info)
        host = False
        try:
            async for text in ws:
                message = json.loads(text)
                if message.get("type") == "presence" and message.get("host_token"):
                    host = True
                if host and message.get("type") == "session_policy":
                    seen["host_policy"] = True
                    await note()
                if message.get("type") == "playlist_thumb":
                    note_thumb(out + ".thumbs", message)
                else:
                    with open(out + ".said", "a") as said:
                        said.write(("host" if host else str(message.get("sender_id"))) + " " +
                                   str(message.get("type")) + "\n")
                for other in list(seats):
                    if other is not ws:
                        await other.send(text)
                # The host sends its own policy again when a seat arrives; the
                # seat it reaches after the room's would lose the room's.
                if host and message.get("type") == "session_policy" and seen["allowing"]:
                    for other in list(seats):
                        await other.send(seen["allowing"])
        finally:
            seats.discard(ws)

    async def allow_later():
        # The test writes the file while this looks: one made and not yet
        # written reads empty, and is read again.
        allowed = ""
        while not allowed:
            await asyncio.sleep(0.05)
            if os.path.exists(allow_file):
                with open(allow_file) as f:
                    allowed = f.read().strip()
        policy = json.dumps({"type": "session_policy", "session_id": "", "sender_id": "relay", "timestamp": 1.0,
                             "policy_version": 1,
                             "review": {"decide_all": False, "deciders": [allowed], "decider_emails": []}})
        seen["allowing"] = policy
        for other in list(seats):
            await other.send(policy)
        write(out + ".allowed", "sent")

    async with websockets.serve(seat_loop, "127.0.0.1", port, max_size=None,
                                process_request=attachment_route(out + ".attachments", out + ".gets")):
        await note()
        await allow_later()
        await asyncio.sleep(600)


async def review_guest(port, out, session, email):
    """A guest of an online review in a relay room that is both a note-taker
    and, once the host's policy names its e-mail, a decider: it asks for
    "approved" on the first shot, sends the same request again (as after a
    lost answer), then writes a note on the shot. OUT says how far it got:
    "allowed", then "states N" for each host state answering its request."""
    sender = "review-guest"
    envelope = {"session_id": session, "sender_id": sender, "timestamp": 1.0}
    async with connect(port, max_size=None) as ws:
        await ws.send(json.dumps(dict(envelope, type="presence", name="Mira", initials="MI", email=email,
                                      notes_taker=True, is_driver=False, hand_raised=False, is_muted=False,
                                      is_synced=True, color_r=1, color_g=1, color_b=1, color_a=1)))
        request = dict(envelope, type="review_decision", decision_version=1, request_id="d-0000000000ff-1",
                       playlist_idx=0, item_id="clip.mp4", status="approved", author_name="Mira", client_ts=5.0)
        states = 0
        while True:
            message = json.loads(await asyncio.wait_for(ws.recv(), 60))
            kind = message.get("type")
            if kind == "session_policy" and email in message.get("review", {}).get("decider_emails", []):
                if states == 0:
                    write(out, "allowed")
                    await ws.send(json.dumps(request))
            elif kind == "review_decision" and message.get("request_id") == request["request_id"]:
                states += 1
                write(out, f"states {states}")
                if states == 1:
                    await ws.send(json.dumps(request))
                else:
                    await ws.send(json.dumps(dict(envelope, type="review_note", note_version=1,
                                                  note_id="note-guest-0001", rev=1, playlist_idx=0,
                                                  item_id="clip.mp4", text="the sky is too dark",
                                                  author_name="Mira", client_ts=6.0)))
                    await asyncio.sleep(600)


async def note_taker(port, out, session, attachments):
    """A note-taker of an online review: its note on the first shot carries a
    picture it leaves with the relay (a PNG written into ATTACHMENTS, the
    room's folder); when the host's review ends it writes "ending N" and says
    "done" for round N once OUT.say_done exists, and then "finished N" when
    the host finishes. OUT.png_sha256 holds the picture's digest."""
    import hashlib
    from PIL import Image
    sender = "note-taker"
    envelope = {"session_id": session, "sender_id": sender, "timestamp": 1.0}
    buffer = io.BytesIO()
    Image.new("RGB", (24, 16), (200, 40, 10)).save(buffer, format="PNG")
    png = buffer.getvalue()
    digest = hashlib.sha256(png).hexdigest()
    attachment_id = "att-" + "0123456789abcdef" * 2
    with open(os.path.join(attachments, attachment_id), "wb") as f:
        f.write(png)
    write(out + ".png_sha256", digest)
    async with connect(port, max_size=None) as ws:
        await ws.send(json.dumps(dict(envelope, type="presence", name="Noor", initials="NO", email="", notes_taker=True,
                                      is_driver=False, hand_raised=False, is_muted=False, is_synced=True,
                                      color_r=1, color_g=1, color_b=1, color_a=1)))
        await ws.send(json.dumps(dict(envelope, type="review_note", note_version=1, note_id="note-taker-0001",
                                      rev=1, playlist_idx=0, item_id="clip.mp4", text="the grain is too heavy",
                                      author_name="Noor", client_ts=6.0,
                                      attachments=[{"id": attachment_id, "name": "grain.png",
                                                    "content_type": "image/png", "bytes": len(png),
                                                    "sha256": digest, "width": 24, "height": 16}])))
        write(out, "noted")
        while True:
            message = json.loads(await asyncio.wait_for(ws.recv(), 120))
            if message.get("type") != "review_finish" or not message.get("is_host"):
                continue
            phase, round_number = message.get("phase"), message.get("round")
            write(out, f"{phase} {round_number}")
            if phase == "ending":
                while not os.path.exists(out + ".say_done"):
                    await asyncio.sleep(0.05)
                await ws.send(json.dumps(dict(envelope, type="review_finish", finish_version=1, phase="done",
                                              round=round_number, author_name="Noor")))
            elif phase == "finished":
                await asyncio.sleep(600)


def masked_text_frame(text):
    payload = text.encode()
    header = bytes([0x81])
    if len(payload) < 126:
        header += bytes([0x80 | len(payload)])
    else:
        header += bytes([0x80 | 126]) + struct.pack(">H", len(payload))
    mask = os.urandom(4)
    return header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload))


def silent(port, out, session, password, sender):
    """Authenticates, then never reads again: the server's queue for it grows."""
    s, host = raw_socket(port)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    key = base64.b64encode(os.urandom(16)).decode()
    s.sendall((f"GET / HTTP/1.1\r\nHost: {host}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
    answer = b""
    while b"\r\n\r\n" not in answer:
        answer += s.recv(1)
    s.sendall(masked_text_frame(presence(session, password, sender)))
    write(out, "ready")
    time.sleep(600)


async def flood_server(port, out, kind):
    async def room(ws):
        try:
            if kind == "huge":
                await ws.send("x" * (2 << 20))
            else:
                block = "y" * (1 << 20)
                for _ in range(80):
                    await ws.send(block)
            await asyncio.wait_for(ws.wait_closed(), 60)
        finally:
            write(out, f"{ws.close_code} {ws.close_reason}")
    async with websockets.serve(room, "127.0.0.1", port, max_size=None):
        write(out + ".ready", "ready")
        await asyncio.sleep(600)


async def tls_server(port, cert, key, out, newest_only):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    if newest_only == "tls13":
        context.minimum_version = ssl.TLSVersion.TLSv1_3

    async def room(ws):
        write(out, "joined")
        async for _ in ws:
            pass
    async with websockets.serve(room, "127.0.0.1", port, ssl=context):
        write(out + ".ready", "ready")
        await asyncio.sleep(600)


def main():
    mode, port, out = sys.argv[1], sys.argv[2], sys.argv[3]
    rest = sys.argv[4:]
    if mode == "origin":
        asyncio.run(origin(port, out))
    elif mode == "seat":
        asyncio.run(seat(port, out, rest[0]))
    elif mode == "flood-chat":
        asyncio.run(flood_chat(port, out, rest[0], rest[1], rest[2], float(rest[3])))
    elif mode == "pilot-playlist":
        asyncio.run(pilot_playlist(port, out, *rest))
    elif mode == "refusing-pilot":
        asyncio.run(refusing_pilot(port, out, *rest))
    elif mode == "review-guest":
        asyncio.run(review_guest(port, out, *rest))
    elif mode == "note-taker":
        asyncio.run(note_taker(port, out, *rest))
    elif mode == "relay-room":
        asyncio.run(relay_room(int(port), out, rest[0]))
    elif mode == "silent":
        silent(port, out, *rest)
    elif mode == "flood-server":
        asyncio.run(flood_server(int(port), out, rest[0]))
    elif mode == "tls-server":
        asyncio.run(tls_server(int(port), out=out, cert=rest[0], key=rest[1], newest_only=rest[2]))


main()
