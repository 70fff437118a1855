#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test (slow ones excluded
# unless DOVRANE_SLOW_TESTS=1) side by side, as many at once as the
# processors hold (scripts/test-jobs.sh: one more on two or three, twice as
# many from four, as the end-to-end suites mostly wait on their players). Each
# end-to-end suite and each drawing unit test makes an X display of its own
# (tests/support/own_display.sh), so no outer display is needed. Then lists
# the product functions no program reaches (scripts/uncalled-functions.py).
# Prints the build and test times, the processors used and the entries run
# at once.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh

processors=$(nproc)
jobs=$(bash scripts/test-jobs.sh --end-to-end)
start=$(date +%s)
bash scripts/build.sh
built=$(date +%s)

label_args=(-LE slow)
[ "${DOVRANE_SLOW_TESTS:-0}" = "1" ] && label_args=()

bash scripts/test-seed-costs.sh "$root/build"  # the longest entries start first
# Every entry of the run shares one shader disk cache (own_display.sh), begun
# empty, so a run costs what a fresh clone's would.
rm -rf "$root/build/test-shader-cache"

status=0
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" "${label_args[@]}" || status=$?
# What no product program reaches, over the build just made: a function the
# allow-list does not keep with its reason fails the run.
if ! unreached=$(python3 scripts/uncalled-functions.py "$root/build"); then
  printf '%s\n' "$unreached" | sed '/^$/,$d'
  status=1
fi
done_at=$(date +%s)
echo "build time: $((built - start)) s, test time: $((done_at - built)) s, on $processors processors, $jobs entries at once"
exit $status
