#!/usr/bin/env bash
# The tree's style and its static checks: every C++ file as .clang-format
# lays it out, the app/ folders on the house's rules, every automation
# answer made by the shared builders, and the product's units free of
# .clang-tidy's findings.
# Takes the build folder (default build/) whose compile_commands.json names
# the units; run it after scripts/build.sh. clang-tidy parses the whole
# product again (about 25 processor-minutes), so on a machine of fewer than
# DOVRANE_TIDY_MIN_PROCESSORS (8) it is left out, said in a line, to keep a
# two-core CI run inside its time; DOVRANE_TIDY=1 runs it anyway.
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

if ! python3 scripts/app_layout.py --check > "$scratch/layout.log"; then
  cat "$scratch/layout.log" >&2
  echo "check-style: the app/ folders are off the house's rules above (scripts/app_layout.py --details says where)" >&2
  status=1
fi

if ! python3 scripts/hand_built_answers.py > "$scratch/answers.log" 2>&1; then
  cat "$scratch/answers.log" >&2
  echo "check-style: automation answers above are built by hand (foundation/command_answer.h builds them)" >&2
  status=1
fi

# Product units only: each unity unit holds several source files, so this
# parses the product once; test, benchmark and fuzz units are left out. The
# units' commands name GCC's precompiled header, which clang cannot read, so
# they include the header it was made from instead.
tidy_db="$scratch/db"
mkdir "$tidy_db"
python3 - "$build/compile_commands.json" "$tidy_db" > "$scratch/tidy-units" <<'PY'
import json, re, sys
entries = []
for entry in json.load(open(sys.argv[1])):
    if any(part in entry["file"] for part in ("/tests/", "/bench/", "/fuzz/")):
        continue
    def made_from(match):
        text = open(match.group(1)).read()
        return "-include " + re.search(r'#include "([^"]+)"', text).group(1)
    entry["command"] = re.sub(r"-include (\S+/cmake_pch\.hxx)", made_from,
                              entry["command"].replace("-Winvalid-pch ", ""))
    entries.append(entry)
    print(entry["file"])
json.dump(entries, open(sys.argv[2] + "/compile_commands.json", "w"))
PY
processors=$(nproc)
if [ "${DOVRANE_TIDY:-0}" != "1" ] && [ "$processors" -lt "${DOVRANE_TIDY_MIN_PROCESSORS:-8}" ]; then
  echo "check-style: clang-tidy left out on $processors processors (DOVRANE_TIDY=1 runs it)"
elif ! xargs -P "$(nproc)" -n 1 clang-tidy -p "$tidy_db" --quiet < "$scratch/tidy-units" > "$scratch/tidy.log" 2>&1; then
  grep -E 'error:|warning:' "$scratch/tidy.log" | sort -u | head -40 >&2
  echo "check-style: clang-tidy found the above (.clang-tidy lists the checks)" >&2
  status=1
fi
[ $status -eq 0 ] && echo "check-style: layout and static checks clean"
exit $status
