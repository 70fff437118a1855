#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ (apart from
# the normal build) and runs each for a bounded time: 60 s by default, or the
# seconds given as the first argument. Further arguments name the targets to
# run (all when none). Each target starts from its seed corpus in the tree
# (fuzz/corpus/<target>/) and grows its own in build-fuzz/corpus/; an input
# that crashes, leaks or times out is kept in the tree, in
# fuzz/crashes/<target>/, where ctest replays it in the normal build
# (FuzzReplay.<target>.kept) until it is mended. The summary gives each
# target's runs and executions. Exits 1 when any target found one.
# Leaks inside the libraries we link (a cache or a singleton kept for the
# process's life) are suppressed as in the sanitizer trees
# (tests/support/leak_suppressions.txt), so a target stops only on ours.
# DOVRANE_FUZZ_JOBS=N runs N targets at once, each one process (1 by default);
# DOVRANE_FUZZ_TIMEOUT=S makes an input that runs S seconds a finding (10 by
# default; a loaded machine at a low priority needs more).
#
#   bash scripts/fuzz.sh --seeds   writes every target's seed corpus afresh
#                                  from the project's writers (fuzz/seeds/),
#                                  through the normal build in build/
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
if [ "${1:-}" = "--seeds" ]; then
  cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  exec cmake --build "$root/build" --parallel "$(nproc)" --target fuzz_seed_corpus
fi
seconds="${1:-60}"
shift || true
build="$root/build-fuzz"
compiler="$(command -v clang++-14 || command -v clang++ || true)"
if [ -z "$compiler" ]; then
  echo "fuzz.sh: clang++ is needed (scripts/install-deps.sh installs it)" >&2
  exit 2
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$root"/fuzz/*_fuzz.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOVRANE_BUILD_FUZZ=ON -DDOVRANE_HARDENING=OFF \
  -DCMAKE_C_COMPILER="${compiler/clang++/clang}" -DCMAKE_CXX_COMPILER="$compiler" >/dev/null
mkdir -p "$build/corpus" "$build/crashes" "$build/logs" "$build/results"
export LSAN_OPTIONS="suppressions=$root/tests/support/leak_suppressions.txt:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
jobs="${DOVRANE_FUZZ_JOBS:-1}"
unit_timeout="${DOVRANE_FUZZ_TIMEOUT:-10}"

# Runs one built target for the seconds given, starting it again after each
# finding while time is left (at most 10 runs, as one fault is often found
# again at once); its summary line goes to results/<target>, and it exits 1
# when the target found something.
fuzz_one() {
  local target="$1" corpus="$build/corpus/$1" seeds="$root/fuzz/corpus/$1" kept="$root/fuzz/crashes/$1"
  local log="$build/logs/$1.log" status=0 runs=0 executions=0 left="$seconds" seed_folders=() started count
  local deadline=$(($(date +%s) + seconds))
  mkdir -p "$corpus"
  [ -d "$seeds" ] && seed_folders+=("$seeds")
  echo "== $target for ${seconds} s"
  : >"$log"
  while [ "$left" -gt 0 ] && [ "$runs" -lt 10 ]; do
    runs=$((runs + 1))
    started=$(wc -c <"$log")
    if "$build/fuzz/$target" "$corpus" "${seed_folders[@]}" -max_total_time="$left" -timeout="$unit_timeout" -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/crashes/$target-" >>"$log" 2>&1; then
      left=0
    else
      status=1
      left=$((deadline - $(date +%s)))
    fi
    count="$(tail -c +$((started + 1)) "$log" | grep -o 'stat::number_of_executed_units: *[0-9]*' | grep -o '[0-9]*$' || echo 0)"
    executions=$((executions + count))
  done
  local outcome="clean"
  if [ "$status" -ne 0 ]; then
    # Kept in the tree, so the normal build's ctest replays it from now on.
    mkdir -p "$kept"
    # Slow units are written too, but are no finding.
    for artifact in "$build/crashes/$target-"{crash,leak,timeout,oom}-*; do
      [ -f "$artifact" ] && cp "$artifact" "$kept/$(basename "$artifact" | sed "s/^$target-//")"
    done
    outcome="FOUND (see $log; kept in fuzz/crashes/$target/)"
  fi
  printf '%-28s %3s runs %12s executions  %s\n' "$target" "$runs" "$executions" "$outcome" >"$build/results/$target"
  return "$status"
}

status=0
running=0
for target in "${targets[@]}"; do
  rm -f "$build/results/$target"
  # Each target is built just before it runs, so the first results come early.
  if ! cmake --build "$build" --parallel 3 --target "$target" >"$build/logs/$target.build.log" 2>&1; then
    printf '%-28s %3s runs %12s executions  %s\n' "$target" 0 0 "NOT BUILT (see $build/logs/$target.build.log)" \
      >"$build/results/$target"
    status=1
    continue
  fi
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  fuzz_one "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
echo
for target in "${targets[@]}"; do cat "$build/results/$target"; done
exit "$status"
