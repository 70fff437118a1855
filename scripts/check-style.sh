#!/usr/bin/env bash
# The tree's style and its static checks: every C++ file as .clang-format
# lays it out, the app/ folders on the house's rules, every automation
# answer made by the shared builders, no report member answered by a
# literal, every function-local static of the product declared for the main
# thread or guarded, and the product's units free of
# .clang-tidy's findings.
# Takes the build folder (default build/) whose compile_commands.json names
# the units; run it after scripts/build.sh. clang-tidy checks each library's
# unity units a few at a time as one and remembers the units it found clean
# (scripts/tidy_units.py), so a run after a change checks only the units the
# change reaches. A developer's run also rewrites the tree's own list of
# clean units (scripts/tidy-clean.keys), which goes in with the change, so
# that CI's fresh clone analyses only the units whose keys it lacks; CI (CI
# set) reads the list and leaves it as it is.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
cd "$root"

# Every scratch file lives in a folder of this run's own, so two runs at
# once (two worktrees, or CI beside a developer) never read each other's.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

status=0
# In batches over every processor: one clang-format over the whole tree
# keeps one core busy for about 20 s while the others wait.
if ! git ls-files -z -- '*.cpp' '*.h' '*.inc' |
  xargs -0 -P "$(nproc)" -n 300 clang-format --dry-run --Werror 2> "$scratch/format.log"; then
  grep -m 20 'error:' "$scratch/format.log" >&2 || true
  echo "check-style: files not laid out as .clang-format says (clang-format -i fixes them)" >&2
  status=1
fi

# Runs one of the tree's checks; on a finding prints what it said and why it matters.
run_check() {
  local why="$1"
  shift
  if ! "$@" > "$scratch/check.log" 2>&1; then
    cat "$scratch/check.log" >&2
    echo "check-style: $why" >&2
    status=1
  fi
}
run_check "the app/ folders are off the house's rules above (scripts/app_layout.py --details says where)" \
  python3 scripts/app_layout.py --check
run_check "automation answers above are built by hand (foundation/command_answer.h builds them)" \
  python3 scripts/hand_built_answers.py
run_check "report members above are answered by a literal (scripts/status-literal-members.allow lists those that may stay)" \
  python3 scripts/status_literal_members.py
run_check "function-local statics above are unguarded (scripts/function-statics.allow lists those a lock guards)" \
  python3 scripts/function_statics.py

kept=(--write-kept)
[ -n "${CI:-}" ] && kept=()
if ! python3 scripts/tidy_units.py "$build" "${kept[@]}"; then
  echo "check-style: clang-tidy found the above (.clang-tidy lists the checks)" >&2
  status=1
fi
[ $status -eq 0 ] && echo "check-style: layout and static checks clean"
exit $status
