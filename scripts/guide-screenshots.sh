#!/usr/bin/env bash
# Remakes the guide's pictures in docs/guide/images/: starts the built player
# on a virtual 1280x720 screen of its own (tests/support/own_display.sh) on
# two generated sample clips, opens the window each guide page is about by the
# page's own menu entry, key or tab (clicked where the automation port's
# "status" says it is drawn), and grabs the screen as a small PNG.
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
  # The clips' clipped whites raise a technical check over the picture that
  # no page is about: it is closed as a person would.
  if ask '{"cmd":"status"}' | python3 -c "import json,sys; sys.exit(json.load(sys.stdin)['technical_check']['close'] is None)"; then
    click_on "s['technical_check']['close']"
  fi
  # The pointer rests on the menu bar's empty middle, where it raises no tooltip.
  xdotool mousemove 780 11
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

# Prints the centre of a place the status answer names by `python expression`
# over its object `s`: a list [x0, y0, x1, y1] or an object with x0..y1.
centre_of() {
  ask '{"cmd":"status"}' | python3 -c "
import json, sys
s = json.load(sys.stdin)
r = $1
if isinstance(r, dict):
    r = [r['x0'], r['y0'], r['x1'], r['y1']]
print(int((r[0] + r[2]) / 2), int((r[1] + r[3]) / 2))"
}

# A click, as a person does, on what the status answer says is drawn there:
# the places follow the interface wherever it moves them.
click_on() {
  wait_for "($1) is not None"
  local at
  read -r -a at <<<"$(centre_of "$1")"
  click "${at[@]}"
}

# A menu of the menu bar, then one of its entries, by their names.
menu() {
  click_on "s['menu_bar']['items']['$1']['rect']"
  click_on "s['menu_bar']['items']['$2']['rect']"
}

# A tab of a docked panel, by the panel's window and the tab's label.
tab() {
  click_on "next(t['rect'] for p in s['density_ui']['panels'] if p.get('window') == '$1' and p.get('tab_bar') for t in p['tab_bar']['tabs'] if t['label'] == '$2')"
}

# A press at a place on the screen. The button is held over a few frames: a
# press and release within one frame is lost on the interface's tabs.
click() {
  xdotool mousemove "$1" "$2"
  sleep 0.4
  xdotool mousedown 1
  sleep 0.4
  xdotool mouseup 1
  sleep 0.4
}

# A drag of the script's own pointer through window places "x,y ...", each
# step in a frame of its own so that the paint tools see the stroke grow.
drag() {
  local first=1 at
  for at in "$@"; do
    local step="\"x\":${at%,*},\"y\":${at#*,}"
    [ "$first" = 1 ] && ask "{\"cmd\":\"debug-mouse\",$step}" '{"cmd":"status"}' >/dev/null
    [ "$first" = 1 ] && step="$step,\"down\":true"
    first=0
    ask "{\"cmd\":\"debug-mouse\",$step}" '{"cmd":"status"}' '{"cmd":"status"}' >/dev/null
  done
  ask '{"cmd":"debug-mouse","down":false}' '{"cmd":"status"}' '{"cmd":"status"}' >/dev/null
  ask '{"cmd":"debug-mouse","release":true}' >/dev/null
}

make_samples() {
  mkdir -p "$samples"
  [ -f "$samples/sh010_v001.mp4" ] || ffmpeg -v error -y -f lavfi -i testsrc2=size=1920x1080:rate=24:duration=4 \
    -f lavfi -i sine=frequency=440:duration=4 -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest "$samples/sh010_v001.mp4"
  [ -f "$samples/sh010_v002.mp4" ] || ffmpeg -v error -y -f lavfi -i smptehdbars=size=1920x1080:rate=24:duration=4 \
    -c:v libx264 -pix_fmt yuv420p "$samples/sh010_v002.mp4"
}

# Each page's window, in the order of the guide's contents, opened by the
# page's own shortest path where it is a menu, a key or a tab.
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

  menu Window "Inspector & Tools" # put back as it was
  ask '{"cmd":"set-tool","tool":"arrow"}' >/dev/null
  drag 520,260 620,200 700,160 760,130
  tab "Media & Session" "Review Notes"
  grab drawings-and-notes
  xdotool key ctrl+shift+x # the other pages' pictures are undrawn
  tab "Media & Session" Playlist
  ask '{"cmd":"set-tool","tool":""}' >/dev/null

  ask "{\"cmd\":\"playlist-add\",\"path\":\"$second\"}" '{"cmd":"view","layout":"contact-sheet"}' >/dev/null
  wait_for "len(s['contact_sheet_ui']['cards']) == 2"
  sleep 2 # the cards' thumbnails
  grab contact-sheet-and-steps
  ask '{"cmd":"view","layout":"picture"}' '{"cmd":"playlist-play","index":0}' >/dev/null

  menu File "Export Frames / Movie..."
  grab exports-recipes-and-reports
  click_on "s['export_ui']['buttons']['cancel']"

  menu Window "Online Review"
  grab live-sessions-and-online-review
  click_on "s['online_review']['rects']['close']"

  menu File "Tracker..."
  grab trackers
  # The window's close button, at the right of its title bar.
  click_on "(lambda r: [r[2] - 30, r[1], r[2] - 14, r[1] + 26])(s['tracker']['window']['rect'])"

  ask '{"cmd":"dictation","enabled":true}' >/dev/null
  tab "Media & Session" "Review Notes" # then scrolled to the shot's strip: the wheel turns only
  xdotool mousemove 120 600 # over a panel that saw the pointer hover a frame before
  sleep 0.4
  xdotool click --repeat 6 --delay 150 5
  grab dictation
  ask '{"cmd":"dictation","enabled":false}' >/dev/null
  tab "Media & Session" Playlist

  menu Edit "Preferences..."
  grab preferences-levels-and-keys
  click_on "s['windows']['preferences']['close']"

  xdotool key F1
  tab "Inspector & Tools" "Cache & Performance"
  xdotool mousemove 1110 300 # down to what the RAM cache holds
  sleep 0.4
  xdotool click --repeat 6 --delay 150 5
  grab memory-caches-and-gpu
  tab "Inspector & Tools" "Color & Image"
  xdotool key F1

  menu Help "Send Log to the Dovrane Team..."
  grab troubleshooting
  click_on "(lambda r: [r[0], r[1], r[0] + r[2], r[1] + r[3]])(s['send_log']['close'])"

  xdotool key ctrl+shift+c
  wait_for "s['console_ui']['windows']"
  xdotool type --delay 40 'seek {"frame": 40}'
  xdotool key Return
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
