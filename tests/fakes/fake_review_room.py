#!/usr/bin/python3
"""The relay's room of one online review session, on 127.0.0.1, for tests.

A seat connects to ws://127.0.0.1:PORT (or PORT/<session id>); its first text must be
a "presence" and, for the host seat, carry the host token the relay gave.
The room then sends "relay_info", passes texts between its seats and writes
every text it hears, one JSON line each, to the log file (the tests look for
"review_note" there). The port goes to --port-file once it listens.
"""
import argparse
import asyncio
import json
import os

import websockets

seats = set()


def record(log_path, text):
    with open(log_path, "a", encoding="utf-8") as log:
        log.write(text.replace("\n", " ") + "\n")


async def serve_seat(ws, path, args):
    if path.split("?")[0] not in ("/", "/" + args.session):
        await ws.close(1008, "no such session")
        return
    try:
        first = json.loads(await ws.recv())
    except (ValueError, websockets.ConnectionClosed):
        return
    record(args.log, json.dumps({"seen": "first", "type": first.get("type"),
                                 "host_token_ok": first.get("host_token") == args.host_token,
                                 "session_ok": first.get("session_id", args.session) == args.session}))
    if first.get("type") != "presence" or ("host_token" in first and first["host_token"] != args.host_token):
        await ws.close(1008, "Could not authenticate with the session: wrong host token")
        return
    await ws.send(json.dumps({"type": "relay_info", "session_id": args.session, "region": "test",
                              "features": args.features.split(",") if args.features else []}))
    seats.add(ws)
    try:
        async for text in ws:
            record(args.log, text if isinstance(text, str) else "<binary>")
            # Passed on without waiting and skipping seats already closed: a
            # seat that leaves mid-pass must not end the sender's own loop
            # (which would close the host's connection as if the room ended).
            websockets.broadcast([other for other in seats if other is not ws], text)
    except websockets.ConnectionClosed:
        pass
    finally:
        seats.discard(ws)


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--session", required=True)
    parser.add_argument("--host-token", required=True)
    parser.add_argument("--features", default="", help="comma-separated, e.g. attachments")
    args = parser.parse_args()
    async with websockets.serve(lambda ws, path: serve_seat(ws, path, args), "127.0.0.1", 0) as server:
        port = server.sockets[0].getsockname()[1]
        with open(args.port_file + ".tmp", "w", encoding="utf-8") as out:
            out.write(f"{port}\n")
        os.replace(args.port_file + ".tmp", args.port_file)
        await asyncio.Future()


asyncio.run(main())
