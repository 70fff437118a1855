#!/usr/bin/python3
"""A note-taker's seat of the web review page, for tests: joins the relay's
room of one session, says it takes notes, sends the given "review_note" and
stays a moment so the host hears it; then leaves."""
import argparse
import asyncio
import json

import websockets


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--room", required=True, help="ws://127.0.0.1:PORT/SESSION")
    parser.add_argument("--note", required=True, help="the review_note message, as JSON")
    parser.add_argument("--stay", type=float, default=5.0)
    args = parser.parse_args()
    note = json.loads(args.note)
    async with websockets.connect(args.room) as ws:
        await ws.send(json.dumps({"type": "presence", "sender_id": note["sender_id"], "name": note["author_name"],
                                  "notes_taker": True, "session_id": note.get("session_id", "")}))
        await asyncio.sleep(0.5)
        await ws.send(json.dumps(note))
        await asyncio.sleep(args.stay)


if __name__ == "__main__":
    asyncio.run(main())
