#!/usr/bin/env bash
# Gives a build folder that has no record of how long each test entry ran
# the tree's record (tests/support/ctest_costs.txt: the entries over 3 s, in
# ctest's own format), so that ctest starts the longest first. Without it a
# fresh folder runs its entries in the order they were declared, and the
# longest suites could start last, on one core while the others stand idle.
# A folder that has run keeps its own record, which ctest updates.
# Refresh the tree's record from a full run (a two-processor one orders the
# entries as the tightest machine needs), and a sanitizer tree's from its
# folder the same way:
#   awk '$0 == "---" {exit} NF == 3 && $3 >= 3 {printf "%s 1 %.1f\n", $1, $3}' \
#     build/Testing/Temporary/CTestCostData.txt | sort -k3,3 -rn >tests/support/ctest_costs.txt
# The thread tree's record leaves out its end-to-end entries (ThreadTree.*,
# drop them from a refresh), so that they start last: their checked players
# keep about one and a half processors busy each, and started first, when
# each held two of the three entries a two-processor run takes at once,
# they left a single entry for the unit suites beside them (that tree's run
# on two processors took 708 s, against 531 s with them last). Last, they
# now run two at a time there (scripts/test-sanitizers.sh).
# Usage: scripts/test-seed-costs.sh build-folder
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
costs="$1/Testing/Temporary/CTestCostData.txt"
# The sanitizer trees (build-asan/, build-tsan/) have records of their own,
# ctest_costs-asan.txt and ctest_costs-tsan.txt: their entries cost another
# order than the normal tree's.
folder="$(basename "$1")"
record="$root/tests/support/ctest_costs${folder#build}.txt"
[ -s "$record" ] || record="$root/tests/support/ctest_costs.txt"
# An entry run again on another screen ("Suite@1920x1080") that the record
# lacks costs what its suite does: with no cost it would start among the last,
# and a run's end would wait on a long suite started late.
again_at_sizes() {
  ctest --test-dir "$1" -N -L screen_size 2>/dev/null |
    awk '$1 == "Test" && $3 ~ /@/ {print $3}' |
    awk 'NR == FNR {cost[$1] = $3; next}
         !($1 in cost) {base = $1; sub(/@.*/, "", base); if (base in cost) printf "%s 1 %s\n", $1, cost[base]}' "$record" -
}
if [ ! -s "$costs" ]; then
  mkdir -p "$(dirname "$costs")"
  { cat "$record"; again_at_sizes "$1"; echo "---"; } >"$costs"
fi
