#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ (apart from
# the normal build) and runs each for a bounded time: 60 s by default, or the
# seconds given as the first argument. Further arguments name the targets to
# run (all when none). Each target starts from its seed corpus in the tree
# (fuzz/corpus/<target>/) and grows its own in build-fuzz/corpus/; an input
# that crashes, leaks or times out is kept in the tree, in
# fuzz/crashes/<target>/, where ctest replays it in the normal build
# (FuzzReplay.<target>.kept) until it is mended. A timeout that runs within
# the bound when tried again alone was the machine stalling, not the input:
# it is dropped, counted as a stall, and the target starts again. The summary
# gives each target's runs, executions, wall and processor seconds and the
# units it added to its corpus. Exits 1 when any target found something.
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

# True when a run's only artifacts are timeouts that each finish within the
# bound when run again alone: the machine stalled (memory pressure, a low
# priority on a loaded machine), the input is no finding, and its file goes.
stalled_only() {
  local target="$1" run_log="$2" artifact stalled=1
  while read -r artifact; do
    case "$(basename "$artifact")" in
      "$target"-timeout-*)
        if "$build/fuzz/$target" -timeout="$unit_timeout" -rss_limit_mb=2048 "$artifact" </dev/null >/dev/null 2>&1; then
          echo "  $(basename "$artifact"): ran within ${unit_timeout} s alone, so the machine stalled; not kept" >>"$3"
          rm -f "$artifact"
        else
          stalled=0
        fi ;;
      *) stalled=0 ;;
    esac
  done < <(grep -o 'Test unit written to [^ ]*' "$run_log" | sed 's/^Test unit written to //' | grep -v -- '-slow-unit-')
  # A run that failed and wrote nothing (killed from outside) is a finding too.
  grep -q 'Test unit written to .*-\(crash\|leak\|timeout\|oom\)-' "$run_log" || stalled=0
  return $((1 - stalled))
}

# Runs one built target for the seconds given, starting it again after each
# finding or stall while time is left (at most 10 findings, as one fault is
# often found again at once); its summary line goes to results/<target>, and
# it exits 1 when the target found something.
fuzz_one() {
  local target="$1" corpus="$build/corpus/$1" seeds="$root/fuzz/corpus/$1" kept="$root/fuzz/crashes/$1"
  local log="$build/logs/$1.log" status=0 runs=0 findings=0 stalls=0 executions=0 left="$seconds" seed_folders=()
  local started count begun deadline run_log="$build/logs/$1.run.log"
  begun=$(date +%s)
  deadline=$((begun + seconds))
  mkdir -p "$corpus"
  [ -d "$seeds" ] && seed_folders+=("$seeds")
  echo "== $target for ${seconds} s"
  : >"$log"
  while [ "$left" -gt 0 ] && [ "$findings" -lt 10 ]; do
    runs=$((runs + 1))
    started=$(wc -c <"$log")
    if "$build/fuzz/$target" "$corpus" "${seed_folders[@]}" -max_total_time="$left" -timeout="$unit_timeout" -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/crashes/$target-" >>"$log" 2>&1; then
      left=0
    else
      tail -c +$((started + 1)) "$log" >"$run_log"
      if stalled_only "$target" "$run_log" "$log"; then
        stalls=$((stalls + 1))
      else
        status=1
        findings=$((findings + 1))
      fi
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
  # This subshell's children are the target's runs, so their processor time
  # is what the target got (less than its wall time on a busy machine). Read
  # here, not in a command substitution, whose own subshell has no children.
  local processor
  times >"$run_log"
  processor="$(tail -1 "$run_log" | awk '{ total = 0; for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); total += t[1] * 60 + t[2] } printf "%d", total }')"
  rm -f "$run_log"
  [ "$stalls" -gt 0 ] && outcome="$outcome, $stalls stalls"
  printf '%-28s %3s runs %12s executions %6s s wall %6s s processor %6s new units  %s\n' "$target" "$runs" "$executions" \
    "$(($(date +%s) - begun))" "$processor" "$(find "$corpus" -type f | wc -l)" "$outcome" >"$build/results/$target"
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
