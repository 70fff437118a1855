#!/usr/bin/env bash
# Remakes the guide's pictures in docs/guide/images/: starts the built player
# on a virtual 1280x720 screen of its own (tests/support/own_display.sh) on
# two generated sample clips, drives it through the automation port into the
# window each guide page is about, and grabs the screen as a small PNG.
# Usage: scripts/guide-screenshots.sh [build folder]   (default: build)
#        scripts/guide-screenshots.sh --ask LINE...    (inside the display: one
#        request line each, answers printed; the player must be running)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
port="${DOVRANE_GUIDE_PORT:-5590}"

# Sends each line to the player and prints its answer, skipping event lines.
ask() {
  python3 - "$port" "$@" <<'EOF'
import json, socket, sys
port, lines = int(sys.argv[1]), sys.argv[2:]
with socket.create_connection(("127.0.0.1", port), timeout=30) as sock:
    reader = sock.makefile("r", encoding="utf-8")
    for line in lines:
        sock.sendall((line + "\n").encode())
        while True:
            answer = reader.readline()
            if not answer:
                sys.exit("the player closed the connection")
            if "event" not in json.loads(answer):
                print(answer.strip())
                break
EOF
}

# Waits until the status answer holds `python expression` over its object `s`.
wait_for() {
  for _ in $(seq 300); do
    if ask '{"cmd":"status"}' 2>/dev/null | python3 -c "import json,sys; s=json.load(sys.stdin); sys.exit(0 if ($1) else 1)"; then
      return 0
    fi
    sleep 0.1
  done
  echo "guide-screenshots: the player never reached: $1" >&2
  return 1
}

# The whole screen as a PNG of at most 256 colours: the interface's flat
# panels keep their look and the file stays well under 300 KB.
grab() {
  local name="$1" raw
  raw="$(mktemp --suffix=.png)"
  # Two drawn frames, so what the last command opened is on screen.
  ask '{"cmd":"status"}' '{"cmd":"status"}' >/dev/null
  ffmpeg -v error -y -f x11grab -video_size 1280x720 -i "$DISPLAY" -frames:v 1 "$raw"
  convert "$raw" -colors 256 -define png:compression-level=9 "PNG8:$images/$name.png"
  rm -f "$raw"
  echo "wrote docs/guide/images/$name.png ($(($(stat -c %s "$images/$name.png") / 1024)) KB)"
}

make_samples() {
  mkdir -p "$samples"
  [ -f "$samples/sh010_v001.mp4" ] || ffmpeg -v error -y -f lavfi -i testsrc2=size=1920x1080:rate=24:duration=4 \
    -f lavfi -i sine=frequency=440:duration=4 -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$samples/sh010_v001.mp4"
  [ -f "$samples/sh010_v002.mp4" ] || ffmpeg -v error -y -f lavfi -i smptehdbars=size=1920x1080:rate=24:duration=4 \
    -c:v libx264 -pix_fmt yuv420p "$samples/sh010_v002.mp4"
}

# Each page's window, in the order of the guide's contents.
take_pictures() {
  local clip="$samples/sh010_v001.mp4" other="$samples/sh010_v002.mp4"
  wait_for "s.get('playback',{}).get('frameCount',0) > 0"
  ask '{"cmd":"seek","frame":40}' >/dev/null
  grab opening-and-playing

  ask "{\"cmd\":\"playlist-add\",\"path\":\"$other\"}" '{"cmd":"compare","mode":"wipe"}' >/dev/null || true
  ask "{\"cmd\":\"load-b\",\"path\":\"$other\"}" '{"cmd":"set-ab-view","mode":"wipe"}' >/dev/null || true
  grab compare-and-track-b
  ask '{"cmd":"set-ab-view","mode":"off"}' >/dev/null || true

  ask '{"cmd":"scopes","open":true,"kind":"waveform"}' '{"cmd":"set-exposure","value":0.4}' >/dev/null
  grab colour-cdl-and-scopes
  ask '{"cmd":"scopes","open":false}' '{"cmd":"set-exposure","value":0}' >/dev/null

  ask '{"cmd":"set-tool","tool":"pen"}' >/dev/null
  grab drawings-and-notes
  ask '{"cmd":"set-tool","tool":""}' >/dev/null

  ask '{"cmd":"contact-sheet","open":true}' >/dev/null
  grab contact-sheet-and-steps
  ask '{"cmd":"contact-sheet","open":false}' >/dev/null
}

if [ "${1:-}" = "--ask" ]; then
  shift
  ask "$@"
  exit 0
fi

if [ "${DOVRANE_GUIDE_INSIDE:-}" != "1" ]; then
  build="$(cd "${1:-build}" && pwd)"
  export DOVRANE_GUIDE_INSIDE=1 DOVRANE_GUIDE_BUILD="$build"
  exec bash "$root/tests/support/own_display.sh" bash "$0"
fi

images="$root/docs/guide/images"
samples="$DOVRANE_GUIDE_BUILD/sample/guide"
mkdir -p "$images"
make_samples
"$DOVRANE_GUIDE_BUILD/app/DovraneReview" --ipc-port "$port" "$samples/sh010_v001.mp4" >"$samples/player.log" 2>&1 &
player=$!
trap 'kill "$player" 2>/dev/null; wait "$player" 2>/dev/null' EXIT
take_pictures
ask '{"cmd":"quit"}' >/dev/null || true
wait "$player" || true
trap - EXIT
