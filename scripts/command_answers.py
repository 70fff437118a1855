#!/usr/bin/env python3
"""Records what a player answers to each documented command, so that two
builds can be held to the same answers line for line.

For every command of docs/automation.md (or those named with --command) it
sends the reference's example, the command with no member, and each member
the reference lists with a set of wrong values, one request at a time, and
writes each request and its answer line as it came. Run it on a display
(tests/support/own_display.sh gives one) and, since "session-create" and
"session-join" use the fixed session port, in a network of its own:

  unshare -rn sh -c 'ip link set lo up && tests/support/own_display.sh \
      python3 scripts/command_answers.py --player build/app/DovraneReview --out before.txt'

Then, after the change, the same with --out after.txt and --against before.txt:
the lines that differ are listed and the exit status is 1. Some answers hold
what changes from run to run (a frame count, a free disk size, a made
password); --runs 2 records twice and marks the lines that differed between
the two, which --against then holds to the members' names of any answer the
runs gave (a background export still running in one run and done in the
other answers an error in one and an ok in the other).

"""
import argparse
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WRONG_VALUES = ["x", -1, 1.5, 1e300, True, None, [], {}, "", 4294967296]
# "quit" ends the player: the sweep never sends it.
NOT_SENT = {"quit"}


def documented_commands(markdown):
    """Each command's name, example line and member names, in the document's order."""
    commands = []
    sections = re.split(r"^### `", markdown, flags=re.M)[1:]
    for section in sections:
        name = section.split("`", 1)[0]
        if "## Events" in section:
            section = section.split("## Events", 1)[0]
        members = re.findall(r"^\| `([^`]+)` \|", section, flags=re.M)
        examples = re.findall(r"^    (\{.*)$", section, flags=re.M)
        if examples:
            commands.append((name, examples[0], members))
    # The events' sections come after "## Events": only commands have answers.
    return commands


def probes(commands, chosen):
    lines = []
    for name, example, members in commands:
        if name in NOT_SENT or (chosen and name not in chosen):
            continue
        lines.append(example)
        lines.append(json.dumps({"cmd": name}, separators=(",", ":")))
        for member in members:
            for value in WRONG_VALUES:
                lines.append(json.dumps({"cmd": name, member: value}, separators=(",", ":")))
    return lines


class Player:
    def __init__(self, program, clip, port, home):
        self.log = open(os.path.join(home, "player.log"), "w")
        env = dict(os.environ)
        env.update({"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, "config"),
                    "XDG_CACHE_HOME": os.path.join(home, "cache"), "APPDATA": os.path.join(home, "profile"),
                    "LOCALAPPDATA": os.path.join(home, "local")})
        runtime = os.path.join(home, "run")
        for folder in ("config", "cache", "profile", "local", "run"):
            os.makedirs(os.path.join(home, folder), mode=0o700, exist_ok=True)
        env["XDG_RUNTIME_DIR"] = runtime
        self.process = subprocess.Popen([program, clip, "--ipc-port", str(port)], env=env, cwd=home,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        self.buffer = b""
        deadline = time.time() + 60
        while True:
            try:
                self.socket = socket.create_connection(("127.0.0.1", port), timeout=1)
                break
            except OSError:
                if time.time() > deadline or self.process.poll() is not None:
                    raise RuntimeError("the player did not open its port")
                time.sleep(0.2)
        self.socket.settimeout(30)

    def ask(self, line):
        self.socket.sendall(line.encode() + b"\n")
        while True:
            while b"\n" not in self.buffer:
                chunk = self.socket.recv(1 << 20)
                if not chunk:
                    return "<connection closed>"
                self.buffer += chunk
            answer, self.buffer = self.buffer.split(b"\n", 1)
            text = answer.decode(errors="replace")
            try:
                if "event" in json.loads(text):
                    continue
            except ValueError:
                pass
            return text

    def wait_until_shown(self):
        deadline = time.time() + 60
        while time.time() < deadline:
            playback = json.loads(self.ask('{"cmd":"status"}')).get("playback", {})
            if playback.get("currentPlaylistIdx", -1) == 0 and not playback.get("viewport_hidden", True):
                return
            time.sleep(0.3)
        raise RuntimeError("the clip never came on screen")

    def close(self):
        try:
            self.ask('{"cmd":"quit"}')
        except OSError:
            pass
        try:
            self.process.wait(60)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def record(program, lines, port):
    home = tempfile.mkdtemp(prefix="command-answers.")
    try:
        clip = os.path.join(home, "clip.mp4")
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=24:duration=2",
                        "-c:v", "libx264", "-pix_fmt", "yuv420p", clip], check=True)
        player = Player(program, clip, port or free_port(), home)
        try:
            player.wait_until_shown()
            return [player.ask(line) for line in lines]
        finally:
            player.close()
    finally:
        shutil.rmtree(home, ignore_errors=True)


def member_names(text):
    try:
        return sorted(json.loads(text).keys())
    except (ValueError, AttributeError):
        return text


def compare(lines, answers, against):
    with open(against) as kept:
        before = [json.loads(line) for line in kept]
    differ = 0
    for line, answer, old in zip(lines, answers, before):
        if old["request"] != line:
            print("the requests differ: " + line + " / " + old["request"])
            return 1
        # A line that varied is held to the members of any answer the runs gave.
        seen = old.get("answers", [old["answer"]])
        same = (any(member_names(answer) == member_names(one) for one in seen) if old.get("varies")
                else answer == old["answer"])
        if not same:
            differ += 1
            print("request " + line + "\n  before " + old["answer"] + "\n  after  " + answer)
    print(str(len(lines)) + " requests, " + str(differ) + " answers differ")
    return 1 if differ else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--player", default=os.path.join(ROOT, "build", "app", "DovraneReview"))
    parser.add_argument("--reference", default=os.path.join(ROOT, "docs", "automation.md"))
    parser.add_argument("--command", action="append", default=[], help="only this command (repeatable)")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--runs", type=int, default=1)
    parser.add_argument("--out", required=True)
    parser.add_argument("--against", help="a file written before, to compare with")
    options = parser.parse_args()
    options.player = os.path.abspath(options.player)
    with open(options.reference) as reference:
        lines = probes(documented_commands(reference.read()), set(options.command))
    runs = [record(options.player, lines, options.port) for _ in range(options.runs)]
    with open(options.out, "w") as out:
        for index, line in enumerate(lines):
            answers = {run[index] for run in runs}
            out.write(json.dumps({"request": line, "answer": runs[0][index], "answers": sorted(answers),
                                  "varies": len(answers) > 1}) + "\n")

    if options.against:
        return compare(lines, runs[0], options.against)
    return 0


if __name__ == "__main__":
    sys.exit(main())
