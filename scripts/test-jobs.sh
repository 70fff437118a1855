#!/usr/bin/env bash
# Prints how many entries ctest runs at once on this machine (its processors,
# as `nproc` counts them under taskset). An end-to-end suite asks for half the
# processors, up to two, but waits on its player about a third of the time
# (a window settling, a file written, a peer answering): on two or three
# processors one entry more than there are processors fills those waits, so
# three suites run side by side on two cores. Larger machines keep one entry a
# processor. DOVRANE_CTEST_JOBS=N overrides.
# Usage: scripts/test-jobs.sh
set -euo pipefail
if [ -n "${DOVRANE_CTEST_JOBS:-}" ]; then
  echo "$DOVRANE_CTEST_JOBS"
  exit 0
fi
processors=$(nproc)
if [ "$processors" -ge 2 ] && [ "$processors" -le 3 ]; then
  echo $((processors + 1))
else
  echo "$processors"
fi
