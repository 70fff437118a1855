#!/usr/bin/env bash
# Installs what is needed, builds, and starts the player. With no file given
# it generates a short sample clip and opens that.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
bash scripts/build.sh

args=("$@")
if [ ${#args[@]} -eq 0 ]; then
  sample="$root/build/sample/sample_clip.mp4"
  if [ ! -f "$sample" ]; then
    mkdir -p "$(dirname "$sample")"
    ffmpeg -v error -y -f lavfi -i testsrc2=size=1280x720:rate=24:duration=5 \
      -f lavfi -i sine=frequency=440:duration=5 -c:v libx264 -pix_fmt yuv420p \
      -c:a aac -shortest "$sample"
  fi
  args=("$sample")
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running under a virtual screen (xvfb-run). To watch it, run on a desktop session."
  exec xvfb-run -a -s "-screen 0 1280x720x24" "$root/build/app/DovraneReview" "${args[@]}"
fi
exec "$root/build/app/DovraneReview" "${args[@]}"
