#!/usr/bin/python3
"""A media room for tests, speaking the companion's room signalling
(stream-companion/ROOM_PROTOCOL.md) on 127.0.0.1.

It is also the guest who watches: it answers the publisher's offer with its
own webrtcbin, counts the RTP packets that arrive and decodes the picture
(avdec_h264) so a test can look at it. A test drives it through the path
/control of the same server with JSON commands:

  {"cmd": "guest_join", "identity": "g1", "metadata": "{...}"}
  {"cmd": "guest_leave", "identity": "g1"}
  {"cmd": "pli"}                       the receiver reports a lost picture
  {"cmd": "drop"}                      the publisher's link is cut
  {"cmd": "status"}                    counts, attributes, picture size
  {"cmd": "snapshot", "path": "..."}   the last decoded picture as a PPM file
  {"cmd": "guest_voice", "identity": "g1", "seconds": 2}
                                       the guest publishes a microphone track
                                       (a tone, Opus 20 ms); its RTP goes to
                                       the publisher once it subscribes

It also counts the Opus RTP packets of the publisher's "host-voice" track and
the audio buffers it decodes from them ("voice_rtp", "voice_decoded").

Usage: fake_media_room.py --port-file FILE --token TOKEN [--room NAME]
"""
import argparse
import asyncio
import base64
import json
import threading

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstSdp", "1.0")
gi.require_version("GstWebRTC", "1.0")
from gi.repository import Gst, GstSdp, GstWebRTC  # noqa: E402

import websockets  # noqa: E402

Gst.init(None)


class Receiver:
    """The guest's side of one published track."""

    def __init__(self, loop, send):
        self.loop = loop
        self.send = send
        self.rtp = 0
        self.frames = 0
        self.width = 0
        self.height = 0
        self.last = None
        self.lock = threading.Lock()
        self.depay = None
        self.voice_rtp = 0
        self.voice_decoded = 0
        self.pipe = Gst.Pipeline.new("guest")
        self.wb = Gst.ElementFactory.make("webrtcbin", "wb")
        self.wb.set_property("bundle-policy", GstWebRTC.WebRTCBundlePolicy.MAX_BUNDLE)
        self.pipe.add(self.wb)
        self.wb.connect("pad-added", self.on_pad)
        self.wb.connect("on-ice-candidate", self.on_ice)
        self.pipe.set_state(Gst.State.PLAYING)

    def post(self, message):
        self.loop.call_soon_threadsafe(asyncio.ensure_future, self.send(message))

    def on_ice(self, _wb, mline, candidate):
        self.post({"type": "ice", "mline": mline, "candidate": candidate})

    def offer(self, sdp_text, track_id):
        _, sdp = GstSdp.SDPMessage.new_from_text(sdp_text)
        offer = GstWebRTC.WebRTCSessionDescription.new(GstWebRTC.WebRTCSDPType.OFFER, sdp)

        def answered(promise, _data=None):
            promise.wait()
            reply = promise.get_reply()
            answer = reply.get_value("answer") if reply is not None and reply.has_field("answer") else None
            if answer is None:
                print("no answer:", reply.to_string() if reply is not None else None, flush=True)
                self.post({"type": "publish_refused", "message": "no answer could be made"})
                return
            self.wb.emit("set-local-description", answer, None)
            self.post({"type": "answer", "sdp": answer.sdp.as_text(), "track_id": track_id})

        def remote_set(promise, _data=None):
            promise.wait()
            reply = promise.get_reply()
            if reply is not None and reply.has_field("error"):
                print("offer refused:", reply.to_string(), flush=True)
            self.wb.emit("create-answer", None, Gst.Promise.new_with_change_func(answered, None))

        self.wb.emit("set-remote-description", offer, Gst.Promise.new_with_change_func(remote_set, None))

    def add_ice(self, mline, candidate):
        self.wb.emit("add-ice-candidate", mline, candidate)

    def on_pad(self, _wb, pad):
        if pad.get_direction() != Gst.PadDirection.SRC:
            return
        caps = pad.get_current_caps()
        media = caps.get_structure(0).get_string("media") if caps is not None else "video"
        if media == "audio":
            self.on_voice_pad(pad)
            return
        pad.add_probe(Gst.PadProbeType.BUFFER, self.count_rtp)
        bin_ = Gst.parse_bin_from_description(
            "rtph264depay name=depay ! avdec_h264 ! videoconvert ! video/x-raw,format=RGB "
            "! appsink name=sink emit-signals=true sync=false max-buffers=2 drop=true",
            True,
        )
        self.pipe.add(bin_)
        bin_.sync_state_with_parent()
        self.depay = bin_.get_by_name("depay")
        bin_.get_by_name("sink").connect("new-sample", self.on_sample)
        pad.link(bin_.get_static_pad("sink"))

    def on_voice_pad(self, pad):
        def count(_pad, _info):
            with self.lock:
                self.voice_rtp += 1
            return Gst.PadProbeReturn.OK

        def decoded(_pad, _info):
            with self.lock:
                self.voice_decoded += 1
            return Gst.PadProbeReturn.OK

        pad.add_probe(Gst.PadProbeType.BUFFER, count)
        bin_ = Gst.parse_bin_from_description(
            "rtpopusdepay ! opusdec ! fakesink name=asink sync=false async=false", True)
        self.pipe.add(bin_)
        bin_.sync_state_with_parent()
        bin_.get_by_name("asink").get_static_pad("sink").add_probe(Gst.PadProbeType.BUFFER, decoded)
        pad.link(bin_.get_static_pad("sink"))

    def count_rtp(self, _pad, _info):
        with self.lock:
            self.rtp += 1
        return Gst.PadProbeReturn.OK

    def on_sample(self, sink):
        sample = sink.emit("pull-sample")
        caps = sample.get_caps().get_structure(0)
        buffer = sample.get_buffer()
        ok, info = buffer.map(Gst.MapFlags.READ)
        if ok:
            with self.lock:
                self.width = caps.get_value("width")
                self.height = caps.get_value("height")
                self.last = bytes(info.data)
                self.frames += 1
            buffer.unmap(info)
        return Gst.FlowReturn.OK

    def request_key_frame(self):
        if self.depay is None:
            return False
        structure = Gst.Structure.new_from_string("GstForceKeyUnit, all-headers=(boolean)false, count=(uint)0")
        event = Gst.Event.new_custom(Gst.EventType.CUSTOM_UPSTREAM, structure)
        return self.depay.get_static_pad("sink").push_event(event)

    def snapshot(self, path):
        with self.lock:
            if self.last is None:
                return False
            w, h, data = self.width, self.height, self.last
        stride = len(data) // h
        with open(path, "wb") as out:
            out.write(b"P6\n%d %d\n255\n" % (w, h))
            for row in range(h):
                out.write(data[row * stride: row * stride + w * 3])
        return True

    def stop(self):
        self.pipe.set_state(Gst.State.NULL)


class GuestMicrophone:
    """A guest's microphone track: a tone as Opus RTP, sent once subscribed."""

    def __init__(self, track_id, seconds, post):
        self.track_id = track_id
        self.post = post
        self.sent = 0
        buffers = max(1, int(seconds * 50))
        self.pipe = Gst.parse_launch(
            "audiotestsrc is-live=true wave=sine freq=440 samplesperbuffer=960 num-buffers=%d "
            "! audio/x-raw,rate=48000,channels=1 ! opusenc frame-size=20 ! rtpopuspay pt=111 "
            "! appsink name=sink emit-signals=true sync=false" % buffers)
        sink = self.pipe.get_by_name("sink")
        sink.connect("new-sample", self.on_sample)
        sink.connect("eos", self.on_eos)

    def start(self):
        self.pipe.set_state(Gst.State.PLAYING)

    def on_sample(self, sink):
        sample = sink.emit("pull-sample")
        buffer = sample.get_buffer()
        data = buffer.extract_dup(0, buffer.get_size())
        self.sent += 1
        self.post({"type": "rtp", "track_id": self.track_id, "payload": base64.b64encode(data).decode()})
        return Gst.FlowReturn.OK

    def on_eos(self, _sink):
        self.post({"type": "track_unpublished", "track_id": self.track_id})

    def stop(self):
        self.pipe.set_state(Gst.State.NULL)


class Room:
    def __init__(self, token, name):
        self.token = token
        self.name = name
        self.guests = {}
        self.publisher = None
        self.receiver = None
        self.joins = 0
        self.leaves = 0
        self.attributes = {}
        self.attribute_updates = 0
        self.publish = {}
        self.loop = None
        self.microphones = {}  # track id -> (identity, GuestMicrophone)
        self.subscribed = []

    async def publisher_link(self, ws):
        loop = asyncio.get_running_loop()
        joined = False
        try:
            async for text in ws:
                message = json.loads(text)
                kind = message.get("type")
                if kind == "join":
                    if message.get("token") != self.token:
                        await ws.send(json.dumps({"type": "error", "message": "invalid token"}))
                        await ws.close()
                        return
                    joined = True
                    self.joins += 1
                    self.publisher = ws
                    participants = [{"identity": k, "metadata": v} for k, v in self.guests.items()]
                    await ws.send(json.dumps({"type": "joined", "room": self.name,
                                              "participants": participants}))
                    for track_id, (identity, _mic) in self.microphones.items():
                        await ws.send(json.dumps(self.track_message(identity, track_id)))
                elif kind == "subscribe" and joined:
                    entry = self.microphones.get(message.get("track_id"))
                    if entry is not None:
                        self.subscribed.append(message.get("track_id"))
                        entry[1].start()
                elif not joined:
                    await ws.send(json.dumps({"type": "error", "message": "join first"}))
                elif kind == "publish":
                    self.publish = {k: message.get(k) for k in ("name", "source", "kind", "width", "height")}
                    if self.receiver:
                        self.receiver.stop()

                    async def send(m, ws=ws):
                        try:
                            await ws.send(json.dumps(m))
                        except websockets.ConnectionClosed:
                            pass

                    self.receiver = Receiver(loop, send)
                    self.receiver.offer(message["sdp"], "TR_video%d" % self.joins)
                elif kind == "ice" and self.receiver:
                    self.receiver.add_ice(message.get("mline", 0), message["candidate"])
                elif kind == "attributes":
                    self.attributes.update(message.get("attributes", {}))
                    self.attribute_updates += 1
                elif kind == "leave":
                    self.leaves += 1
        except websockets.ConnectionClosed:
            pass
        finally:
            if self.publisher is ws:
                self.publisher = None

    @staticmethod
    def track_message(identity, track_id):
        return {"type": "track_published", "identity": identity, "track_id": track_id,
                "kind": "audio", "source": "microphone"}

    def post_to_publisher(self, message):
        self.loop.call_soon_threadsafe(asyncio.ensure_future, self.tell_publisher(message))

    async def tell_publisher(self, message):
        if self.publisher is not None:
            try:
                await self.publisher.send(json.dumps(message))
            except websockets.ConnectionClosed:
                pass

    async def control(self, ws):
        async for text in ws:
            command = json.loads(text)
            cmd = command.get("cmd")
            reply = {"ok": True}
            if cmd == "guest_join":
                self.guests[command["identity"]] = command.get("metadata", "")
                await self.tell_publisher({"type": "participant_joined", "identity": command["identity"],
                                           "metadata": command.get("metadata", "")})
            elif cmd == "guest_leave":
                self.guests.pop(command["identity"], None)
                await self.tell_publisher({"type": "participant_left", "identity": command["identity"]})
            elif cmd == "guest_voice":
                track_id = "TR_voice%d" % (len(self.microphones) + 1)
                self.microphones[track_id] = (command["identity"], GuestMicrophone(
                    track_id, float(command.get("seconds", 2)), self.post_to_publisher))
                reply["track_id"] = track_id
                await self.tell_publisher(self.track_message(command["identity"], track_id))
            elif cmd == "pli":
                reply["ok"] = bool(self.receiver and self.receiver.request_key_frame())
            elif cmd == "drop":
                if self.publisher is not None:
                    await self.publisher.close()
            elif cmd == "snapshot":
                reply["ok"] = bool(self.receiver and self.receiver.snapshot(command["path"]))
            elif cmd == "status":
                r = self.receiver
                reply.update({
                    "joins": self.joins, "leaves": self.leaves, "connected": self.publisher is not None,
                    "attributes": self.attributes, "attribute_updates": self.attribute_updates,
                    "publish": self.publish,
                    "rtp": r.rtp if r else 0, "frames": r.frames if r else 0,
                    "width": r.width if r else 0, "height": r.height if r else 0,
                    "voice_rtp": r.voice_rtp if r else 0, "voice_decoded": r.voice_decoded if r else 0,
                    "subscribed": self.subscribed,
                    "voice_sent": {k: m.sent for k, (_i, m) in self.microphones.items()},
                })
            await ws.send(json.dumps(reply))

    async def serve(self, ws, path=None):
        path = path if path is not None else ws.path
        if path == "/control":
            await self.control(ws)
        else:
            await self.publisher_link(ws)


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port-file", required=True)
    parser.add_argument("--token", required=True)
    parser.add_argument("--room", default="room-1")
    args = parser.parse_args()
    room = Room(args.token, args.room)
    room.loop = asyncio.get_running_loop()
    async with websockets.serve(room.serve, "127.0.0.1", 0, max_size=1 << 20) as server:
        port = server.sockets[0].getsockname()[1]
        with open(args.port_file + ".tmp", "w") as out:
            out.write("%d\n" % port)
        import os
        os.rename(args.port_file + ".tmp", args.port_file)
        await asyncio.Future()


if __name__ == "__main__":
    asyncio.run(main())
