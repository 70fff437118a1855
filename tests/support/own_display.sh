#!/usr/bin/env bash
# Runs one test program (ctest puts it in front of each end-to-end suite and
# each drawing unit test) on an X display of its own, with a runtime folder,
# configuration and profile of its own, so that programs run side by side
# share nothing a person's desk would: pointer, keyboard focus, windows,
# settings. Usage: own_display.sh program [argument ...]
#
# The display starts and ends with the program, on a free number. Key
# auto-repeat is off (-r), so a key the tests hold down over a few slow
# frames arrives once, as a person's quick press does. The server does not
# reset when its last client leaves (-noreset): while it resets it refuses
# new clients, so an xdotool started just after a case's player quit could
# fail to open the display, and its click or check was lost.
# OpenGL is Mesa's software renderer with one drawing thread
# (LP_NUM_THREADS, unless set already): by default it starts one per core,
# each kept busy while a player plays. The pixels are the same with any
# number; two cost a tenth more processor time than one (the hand-over of
# each frame's tiles) for no shorter run on a busy machine.
# Without Xvfb the program runs with no display and its display cases skip.
# The display is 1280x720 unless DOVRANE_SCREEN_SIZE names another: with
# 1920x1080 every suite runs on the larger screen, where the player's window
# opens centred, away from the display's corner. An entry whose program ended
# before its cases had all run fails (see whole_run.sh).
set -u
source "${BASH_SOURCE[0]%/*}/whole_run.sh"

own=$(mktemp -d "${TMPDIR:-/tmp}/dovrane-own.XXXXXX") || exit 1
xvfb=""
# The processor time of the program, every process it started and the
# display together ends the output (ctest keeps it in LastTest.log), so a
# run's processor-seconds can be summed per suite:
#   grep -h '^own_display.sh: processor' build/Testing/Temporary/LastTest.log
report_processor_time() {
  times >"$own/times"
  awk -v p="${1##*/} ${2:-}" 'NR == 2 {
    s = 0
    for (i = 1; i <= 2; i++) { split($i, m, "m"); s += m[1] * 60 + m[2] }
    printf "own_display.sh: processor-seconds %.1f %s\n", s, p }' "$own/times" >&2
}
stop_display() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  xvfb=""
}
finish() {
  stop_display
  rm -rf "$own"
}
trap finish EXIT
trap 'exit 143' TERM
trap 'exit 130' INT

mkdir -m 700 "$own/run" "$own/config" "$own/profile" "$own/local"
export XDG_RUNTIME_DIR="$own/run" XDG_CONFIG_HOME="$own/config" APPDATA="$own/profile" LOCALAPPDATA="$own/local"
export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS="${LP_NUM_THREADS:-1}"
# The driver compiles the same shaders for every program of a build, so all
# of them, and every player they start, share one disk cache in the build
# folder (scripts/test.sh empties it as a run starts, so what a run costs does
# not hang on what an earlier run left); unless one is named already.
build_folder=$(cd "${1%/*}" 2>/dev/null && pwd)
while [ -n "$build_folder" ] && [ ! -e "$build_folder/CMakeCache.txt" ]; do build_folder=${build_folder%/*}; done
if [ -z "${MESA_SHADER_CACHE_DIR:-}" ] && [ -n "$build_folder" ]; then
  export MESA_SHADER_CACHE_DIR="$build_folder/test-shader-cache"
fi
unset DISPLAY XAUTHORITY WAYLAND_DISPLAY

# Starts Xvfb on display :$1 and waits until it accepts clients (Xvfb writes
# the number to -displayfd then); false when it ended first, as it does when
# another server took that number a moment before.
start_xvfb() {
  : >"$own/display"
  # The display dies with this script even when it is killed outright.
  setpriv --pdeathsig KILL Xvfb ":$1" -displayfd 3 -screen 0 "${DOVRANE_SCREEN_SIZE:-1280x720}x24" -r -noreset -nolisten tcp \
    3>"$own/display" 2>>"$own/xvfb.log" &
  xvfb=$!
  for _ in $(seq 1000); do
    [ -s "$own/display" ] && return 0
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.01
  done
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  xvfb=""
  return 1
}

if command -v Xvfb >/dev/null; then
  # A number drawn at random from a wide range, not the first free one: many
  # programs start at once here, and they would all race for the same few.
  number=""
  for _ in $(seq 20); do
    candidate=$((100 + RANDOM % 30000))
    [ -e "/tmp/.X$candidate-lock" ] || [ -e "/tmp/.X11-unix/X$candidate" ] && continue
    if start_xvfb "$candidate"; then
      number=$candidate
      break
    fi
  done
  if [ -z "$number" ]; then
    echo "own_display.sh: Xvfb did not start:" >&2
    cat "$own/xvfb.log" >&2
    exit 1
  fi
  export DISPLAY=":$number"
fi

start_whole_run "$1"
"$@"
status=$?
end_whole_run
stop_display
report_processor_time "$@"
exit $status
