#!/usr/bin/env bash
# Remakes the guide's pictures in docs/guide/images/: starts the built player
# on a virtual 1280x720 screen of its own (tests/support/own_display.sh) on
# two generated sample clips, drives it through the automation port into the
# window each guide page is about, and grabs the screen as a small PNG.
# Usage: scripts/guide-screenshots.sh [build folder]   (default: build)
#        scripts/guide-screenshots.sh --ask LINE...    (sends each request line
#        to a running player on port $DOVRANE_GUIDE_PORT and prints its answer)
# Needs Xvfb, xdotool, ffmpeg and python3.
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
    if ask '{"cmd":"status"}' 2>/dev/null | python3 -c "import json,sys; s=json.load(sys.stdin); sys.exit(0 if ($1) else 1)" 2>/dev/null; then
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
  local name="$1"
  # Two answered requests, so the last command's window is drawn.
  ask '{"cmd":"status"}' '{"cmd":"status"}' >/dev/null
  sleep 0.5
  local raw="$samples/screen.png"
  ffmpeg -v error -y -f x11grab -video_size 1280x720 -i "$DISPLAY" -frames:v 1 "$raw"
  # The palette is made from a file: it waits for the end of its input.
  ffmpeg -v error -y -i "$raw" -vf "split[a][b];[a]palettegen=max_colors=256:stats_mode=full[p];[b][p]paletteuse=dither=none" \
    -compression_level 9 "$images/$name.png"
  echo "wrote docs/guide/images/$name.png ($(($(stat -c %s "$images/$name.png") / 1024)) KB)"
}

# A menu of the menu bar, then one of its entries, clicked as a person does
# (the places are the 1280x720 window's).
menu() {
  click "$1" 11
  click "$2" "$3"
}

# A click on a window's close button or Close, at its place on the screen.
# The button is held over a few frames: a press and release within one frame
# is lost on the interface's tabs.
click() {
  xdotool mousemove "$1" "$2"
  sleep 0.4
  xdotool mousedown 1
  sleep 0.4
  xdotool mouseup 1
  sleep 0.4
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
  local first="$samples/sh010_v001.mp4" second="$samples/sh010_v002.mp4"
  wait_for "s['counts']['video_a'] > 0"
  ask '{"cmd":"pause"}' '{"cmd":"seek","frame":40}' >/dev/null
  grab opening-and-playing

  ask "{\"cmd\":\"set-track-b\",\"path\":\"$second\"}" >/dev/null
  wait_for "s['track_b']['frames'] > 0"
  ask '{"cmd":"set-ab-view","value":"wipe"}' '{"cmd":"set-wipe","position":0.5,"angle":0}' '{"cmd":"seek","frame":40}' >/dev/null
  grab compare-and-track-b
  ask '{"cmd":"clear-track-b"}' >/dev/null

  xdotool key F1
  ask '{"cmd":"scopes","open":true,"kind":"waveform"}' '{"cmd":"set-exposure","value":0.5}' >/dev/null
  grab colour-cdl-and-scopes
  ask '{"cmd":"scopes","open":false}' '{"cmd":"set-exposure","value":0}' >/dev/null

  menu 428 462 168 # Window > Inspector & Tools, put back as it was
  ask '{"cmd":"set-tool","tool":"arrow"}' >/dev/null
  ask '{"cmd":"debug-mouse","x":560,"y":330,"down":true}' '{"cmd":"debug-mouse","x":700,"y":250}' \
    '{"cmd":"debug-mouse","x":760,"y":210}' '{"cmd":"debug-mouse","down":false}' '{"cmd":"debug-mouse","release":true}' >/dev/null
  xdotool mousemove 128 76 click 1 # the Review Notes tab
  grab drawings-and-notes
  xdotool mousemove 42 76 click 1 # back to the Playlist tab
  ask '{"cmd":"set-tool","tool":""}' >/dev/null

  ask "{\"cmd\":\"playlist-add\",\"path\":\"$second\"}" '{"cmd":"view","layout":"contact-sheet"}' >/dev/null
  sleep 2
  grab contact-sheet-and-steps
  ask '{"cmd":"view","layout":"picture"}' '{"cmd":"playlist-play","index":0}' >/dev/null

  menu 52 125 298 # File > Export Frames / Movie...
  grab exports-recipes-and-reports
  click 295 654 # Cancel

  ask '{"cmd":"online-review","action":"open","name":"Dailies"}' >/dev/null
  grab live-sessions-and-online-review
  click 1250 91

  menu 52 74 402 # File > Tracker...
  grab trackers
  click 898 53

  ask '{"cmd":"dictation","enabled":true}' >/dev/null
  click 128 76 # the Review Notes tab, then scrolled to the shot's strip: the wheel turns only
  xdotool mousemove 120 600 # over a panel that saw the pointer hover a frame before
  sleep 0.4
  xdotool click --repeat 6 --delay 150 5
  grab dictation
  ask '{"cmd":"dictation","enabled":false}' >/dev/null
  xdotool mousemove 42 76 click 1

  menu 97 132 106 # Edit > Preferences...
  grab preferences-levels-and-keys
  click 1131 668

  # A copy of the inspector, on its Cache & Performance tab.
  local at
  at="$(ask '{"cmd":"new-window","view":"inspector"}' | python3 -c "import json,sys; r=json.load(sys.stdin)['rect']; print(int(r['x'] + 287), int(r['y'] + 49))")"
  ask '{"cmd":"status"}' '{"cmd":"status"}' >/dev/null # the copy is drawn before its tab is clicked
  click $at
  grab memory-caches-and-gpu
  ask '{"cmd":"close-window","all":true}' >/dev/null

  ask '{"cmd":"send-log","open":true}' >/dev/null
  grab troubleshooting
  click 856 561

  xdotool key ctrl+shift+c
  grab automation
  xdotool key ctrl+shift+c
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
