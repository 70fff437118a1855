#!/usr/bin/env bash
# Prints how many entries ctest runs at once on this machine (its processors,
# as `nproc` counts them under taskset). An end-to-end suite asks ctest for
# half the processors, up to two, but keeps only about 0.6 of one busy over
# its run (its processor-seconds over its wall seconds, own_display.sh): it
# waits on its player (a window settling, a file written, a peer answering).
# On two or three processors one entry more than there are processors fills
# those waits, so three suites run side by side on two cores.
# With --end-to-end (the main tree, whose end-to-end suites are most of its
# test time), from four processors, where each suite asks for two, twice as
# many entries as processors run as many suites at once as there are
# processors: seven on fifteen left about half the processors idle while
# the suites ran. The entries that ask for one then run two a processor,
# which costs the phase nothing, as each keeps its processor busy. The
# sanitizer trees, whose processes are larger and mostly compute, keep one
# entry a processor. DOVRANE_CTEST_JOBS=N overrides.
# Usage: scripts/test-jobs.sh [--end-to-end]
set -euo pipefail
if [ -n "${DOVRANE_CTEST_JOBS:-}" ]; then
  echo "$DOVRANE_CTEST_JOBS"
  exit 0
fi
processors=$(nproc)
if [ "${1:-}" = "--end-to-end" ] && [ "$processors" -ge 4 ]; then
  echo $((processors * 2))
elif [ "$processors" -ge 2 ] && [ "$processors" -le 3 ]; then
  echo $((processors + 1))
else
  echo "$processors"
fi
