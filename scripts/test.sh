#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test (slow ones excluded
# unless DOVRANE_SLOW_TESTS=1). Prints the build and test times at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh

start=$(date +%s)
bash scripts/build.sh
built=$(date +%s)

label_args=(-LE slow)
[ "${DOVRANE_SLOW_TESTS:-0}" = "1" ] && label_args=()

ctest_cmd=(ctest --test-dir "$root/build" --output-on-failure -j "$(nproc)" "${label_args[@]}")
status=0
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  # GUI tests draw with Mesa's software OpenGL on a virtual screen.
  export LIBGL_ALWAYS_SOFTWARE=1
  # ctest's own status is kept apart: xvfb-run ends with a status of its own
  # when it cannot clean up its folder, which says nothing about the tests.
  status_file="$root/build/ctest-status"
  echo 1 >"$status_file"
  # Key auto-repeat is off: a key the tests hold down for a few slow frames
  # must arrive once, as a person's quick press does.
  xvfb-run -a -s "-screen 0 1280x720x24 -r" \
    bash -c '"$@"; echo $? >"'"$status_file"'"' ctest "${ctest_cmd[@]}" || true
  status=$(cat "$status_file")
  rm -f "$status_file"
else
  "${ctest_cmd[@]}" || status=$?
fi
done_at=$(date +%s)
echo "build time: $((built - start)) s, test time: $((done_at - built)) s"
exit $status
