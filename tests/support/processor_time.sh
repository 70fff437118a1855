#!/usr/bin/env bash
# Runs one test program and ends its output with the processor-seconds it and
# every process it waited for used, as own_display.sh does for the programs
# that draw: ctest keeps the line in LastTest.log, so a run's processor time
# can be summed per entry, and an entry that waits is told from one that
# computes (its processor-seconds well under its wall seconds):
#   grep -h 'sh: processor-seconds' build/Testing/Temporary/LastTest.log
# It fails an entry whose program ended before its cases had all run (see
# whole_run.sh). Usage: processor_time.sh program [argument ...]
source "${BASH_SOURCE[0]%/*}/whole_run.sh"
start_whole_run "$1"
"$@"
status=$?
end_whole_run
# The builtin's second line is what the waited-for processes used; it is
# written to a file, as a pipe would run it in a subshell that waited for none.
times_file=$(mktemp) && times >"$times_file" &&
  awk -v p="${1##*/} ${2:-}" 'NR == 2 {
    s = 0
    for (i = 1; i <= 2; i++) { split($i, m, "m"); s += m[1] * 60 + m[2] }
    printf "processor_time.sh: processor-seconds %.1f %s\n", s, p }' "$times_file" >&2
rm -f "$times_file"
exit $status
