#!/usr/bin/env bash
# Measures what a cold build costs: configures a scratch build folder with
# ccache disabled, builds everything with the machine's cores, and sums the
# compile and link seconds Ninja logged.
# Usage: scripts/build-cost.sh [scratch folder] [extra cmake -D options]
# Prints the summed seconds, the number of steps, the median per source file
# and the ten slowest files. The scratch folder is removed afterwards unless
# DOVRANE_KEEP_COST_BUILD=1.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
scratch="${1:-$(mktemp -d /tmp/dovrane-build-cost.XXXXXX)}"
shift || true
rm -rf "$scratch"
mkdir -p "$scratch"

export CCACHE_DISABLE=1
start=$(date +%s)
cmake -S "$root" -B "$scratch" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$scratch" --parallel "$(nproc)" >"$scratch/build-output.txt" 2>&1 || {
  tail -40 "$scratch/build-output.txt"
  exit 1
}
wall=$(( $(date +%s) - start ))

# .ninja_log: start ms, end ms, mtime, output, command hash (one line a step).
python3 - "$scratch/.ninja_log" "$root" "$wall" <<'EOF'
import re, statistics, sys
log, root, wall = sys.argv[1], sys.argv[2], int(sys.argv[3])
steps = {}
for line in open(log):
    if line.startswith('#'):
        continue
    start, end, _, output, _ = line.rstrip('\n').split('\t')
    steps[output] = (int(end) - int(start)) / 1000.0  # the last run of an output counts
total = sum(steps.values())
objects = {o: s for o, s in steps.items() if o.endswith('.o')}
sources = {o: s for o, s in objects.items() if not o.endswith(('.gch.o', '.hxx.o'))}
tests = {o: s for o, s in sources.items() if '/tests/' in o or o.startswith('tests/')}
pch = {o: s for o, s in steps.items() if o.endswith(('.gch', '.pch'))}
links = {o: s for o, s in steps.items() if not o.endswith(('.o', '.gch', '.pch'))}
def name(o):
    o = re.sub(r'^.*CMakeFiles/[^/]+\.dir/', '', o)
    return re.sub(r'\.o$', '', o)
print(f"steps: {len(steps)}   wall: {wall} s")
print(f"summed seconds: {total:.0f} (compile {sum(objects.values()):.0f}, "
      f"precompiled headers {sum(pch.values()):.0f}, link and archive {sum(links.values()):.0f})")
if sources:
    print(f"source files: {len(sources)}   median {statistics.median(sources.values()):.2f} s")
if tests:
    print(f"test files: {len(tests)}   summed {sum(tests.values()):.0f} s   "
          f"median {statistics.median(tests.values()):.2f} s")
print("ten slowest files:")
for o, s in sorted(sources.items(), key=lambda kv: -kv[1])[:10]:
    print(f"  {s:6.1f} s  {name(o)}")
print("five slowest links:")
for o, s in sorted(links.items(), key=lambda kv: -kv[1])[:5]:
    print(f"  {s:6.1f} s  {o}")
EOF

[ "${DOVRANE_KEEP_COST_BUILD:-0}" = "1" ] || rm -rf "$scratch"
