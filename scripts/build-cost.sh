#!/usr/bin/env bash
# Measures what a cold build costs: configures a scratch build folder without
# ccache, builds everything with the machine's cores, and sums what each
# compile and link step cost.
# Usage: scripts/build-cost.sh [scratch folder] [extra cmake -D options]
#
# Two sums are printed: the steps' wall seconds from Ninja's log, and their
# processor seconds (user + system, from GNU time wrapped around every
# compile and link). The wall sum grows when other work shares the machine;
# the processor sum barely does, so compare builds by it when the machine is
# busy. Also printed: the number of steps, the median per source file (test
# files apart) and the ten slowest files. The scratch folder is removed
# afterwards unless DOVRANE_KEEP_COST_BUILD=1. DOVRANE_COST_JOBS sets how many
# steps run at once (the machine's cores by default). DOVRANE_COST_PRESET=asan
# (or tsan) measures that sanitizer tree instead: its preset's settings and
# only the targets its build preset names, as scripts/test-sanitizers.sh builds.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
scratch="${1:-$(mktemp -d /tmp/dovrane-build-cost.XXXXXX)}"
shift || true
rm -rf "$scratch"
mkdir -p "$scratch"
times="$scratch/step-times.txt"

export CCACHE_DISABLE=1
# GNU time appends "<user> <system> <output file>" for each step.
launcher="/usr/bin/time;-a;-o;$times;-f;%U %S %C"
preset="${DOVRANE_COST_PRESET:-}"
configure=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
targets=()
if [ -n "$preset" ]; then
  configure=(--preset "$preset")
  mapfile -t targets < <(python3 -c 'import json, sys
for p in json.load(open(sys.argv[1]))["buildPresets"]:
    if p["name"] == sys.argv[2]:
        print("\n".join(p.get("targets", [])))' "$root/CMakePresets.json" "$preset")
fi
start=$(date +%s)
cmake -S "$root" -B "$scratch" "${configure[@]}" \
  "-DCMAKE_C_COMPILER_LAUNCHER=$launcher" "-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher" \
  "-DCMAKE_CXX_LINKER_LAUNCHER=$launcher" "$@" >/dev/null
cmake --build "$scratch" --parallel "${DOVRANE_COST_JOBS:-$(nproc)}" ${targets[@]/#/--target=} \
  >"$scratch/build-output.txt" 2>&1 || {
  tail -40 "$scratch/build-output.txt"
  exit 1
}
wall=$(( $(date +%s) - start ))

python3 - "$scratch/.ninja_log" "$times" "$wall" "$scratch" <<'EOF'
import os, re, statistics, sys
log, times, wall, scratch = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]

# .ninja_log: start ms, end ms, mtime, output, command hash (one line a step).
steps = {}
for line in open(log):
    if line.startswith('#'):
        continue
    start, end, _, output, _ = line.rstrip('\n').split('\t')
    steps[output] = (int(end) - int(start)) / 1000.0  # the last run of an output counts

cpu = {}  # output -> (user, system) seconds
for line in open(times, errors='replace'):
    fields = line.split(' ', 2)
    if len(fields) < 3:
        continue
    try:
        seconds = (float(fields[0]), float(fields[1]))
    except ValueError:
        continue
    out = re.search(r' -o (\S+)', fields[2])
    cpu[out.group(1) if out else fields[2][:80]] = seconds

def kinds(table):
    objects = {o: s for o, s in table.items() if o.endswith('.o')}
    sources = {o: s for o, s in objects.items() if not re.search(r'cmake_pch\.hxx', o)}
    pch = {o: s for o, s in table.items() if o.endswith(('.gch', '.pch'))}
    tests = {o: s for o, s in sources.items() if o.startswith('tests/') or '/tests/' in o}
    return objects, sources, pch, tests

def files_in(o):
    """The source files one object compiles: a unity unit holds several."""
    if '_unity/unit_' not in o:
        return 1
    # dir/CMakeFiles/target.dir/target_unity/unit_N.cpp.o was compiled from
    # dir/target_unity/unit_N.cpp in the build folder.
    unit = re.sub(r'CMakeFiles/[^/]+\.dir/', '', o[:-2])
    try:
        text = open(os.path.join(scratch, unit), errors='replace').read()
    except OSError:
        return 1
    return max(1, len(re.findall(r'^#include', text, re.M)))

def per_file(table):
    """Each source file's share of its object's seconds."""
    shares = []
    for o, s in table.items():
        n = files_in(o)
        shares += [s / n] * n
    return shares

def name(o):
    return re.sub(r'\.o$', '', re.sub(r'^.*CMakeFiles/[^/]+\.dir/', '', o))

objects, sources, pch, tests = kinds(steps)
links = {o: s for o, s in steps.items() if not o.endswith(('.o', '.gch', '.pch'))}
print(f"steps: {len(steps)}   wall: {wall} s")
print(f"summed step seconds (Ninja): {sum(steps.values()):.0f} (compile {sum(objects.values()) + sum(pch.values()):.0f}, "
      f"of which precompiled headers {sum(pch.values()):.0f}; link, archive and test listing {sum(links.values()):.0f})")
def kind(output):
    """Which part of the build a compile or link belongs to."""
    folder = 'tests' if output.startswith('tests/') else output.split('/')[0]
    if output.endswith(('.gch', '.pch')):
        return 'precompiled headers'
    if output.endswith('.o'):
        return {'tests': 'test objects', 'fuzz': 'fuzz objects', 'bench': 'benchmark objects'}.get(folder, 'library and program objects')
    return {'tests': 'test program links', 'fuzz': 'fuzz program links', 'bench': 'benchmark links'}.get(folder, 'other links')

user, system = sum(u for u, _ in cpu.values()), sum(s for _, s in cpu.values())
# System time grows when the machine is short of memory; user time barely moves with the load.
print(f"summed processor seconds (GNU time, compile and link): {user + system:.0f} (user {user:.0f}, system {system:.0f})")
parts = {}
for output, (u, s) in cpu.items():
    seconds, count = parts.get(kind(output), (0.0, 0))
    parts[kind(output)] = (seconds + u + s, count + 1)
for part, (seconds, count) in sorted(parts.items(), key=lambda kv: -kv[1][0]):
    print(f"  {part}: {seconds:.0f} s in {count} steps")
others = {o: s for o, s in sources.items() if o not in tests}
if others:
    shares = per_file(others)
    print(f"library and program objects: {len(others)} compiling {len(shares)} files   "
          f"median per file {statistics.median(shares):.2f} s")
if tests:
    shares = per_file(tests)
    print(f"test objects: {len(tests)} compiling {len(shares)} test files   summed {sum(tests.values()):.0f} s   "
          f"median per test file {statistics.median(shares):.2f} s (a unity unit's seconds shared among its files)")
print("ten slowest files:")
for o, s in sorted(sources.items(), key=lambda kv: -kv[1])[:10]:
    print(f"  {s:6.1f} s  {name(o)}")
print("five slowest other steps:")
for o, s in sorted(links.items(), key=lambda kv: -kv[1])[:5]:
    print(f"  {s:6.1f} s  {o}")
EOF

[ "${DOVRANE_KEEP_COST_BUILD:-0}" = "1" ] || rm -rf "$scratch"
