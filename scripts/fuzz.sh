#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ (apart from
# the normal build) and runs each for a bounded time: 60 s by default, or the
# seconds given as the first argument. Further arguments name the targets to
# run (all when none). Each target keeps its corpus in build-fuzz/corpus/ and
# its crashes in build-fuzz/crashes/; the summary gives each target's
# executions. Exits 1 when any target found a crash, leak or time-out.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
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

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOVRANE_BUILD_FUZZ=ON \
  -DCMAKE_C_COMPILER="${compiler/clang++/clang}" -DCMAKE_CXX_COMPILER="$compiler" >/dev/null
mkdir -p "$build/corpus" "$build/crashes" "$build/logs"

summary=()
status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  # The commands' target starts from each command's example in the reference:
  # its name on the first line, its members after.
  if [ "$target" = automation_commands_fuzz ] && [ -z "$(ls -A "$corpus")" ]; then
    awk -v out="$corpus" '/^### `/ { name = $2; gsub("`", "", name); next }
      name != "" && /^    \{"cmd"/ { sub(/^    /, ""); print name > (out "/" name); print $0 >> (out "/" name); close(out "/" name); name = "" }' \
      "$root/docs/automation.md"
  fi
  log="$build/logs/$target.log"
  # Each target is built just before it runs, so the first results come early.
  if ! cmake --build "$build" --parallel 3 --target "$target" >"$build/logs/$target.build.log" 2>&1; then
    summary+=("$(printf '%-28s %12s executions  %s' "$target" 0 "NOT BUILT (see $build/logs/$target.build.log)")")
    status=1
    continue
  fi
  echo "== $target for ${seconds} s"
  if "$build/fuzz/$target" "$corpus" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/crashes/$target-" >"$log" 2>&1; then
    outcome="clean"
  else
    outcome="FOUND (see $log and $build/crashes/)"
    status=1
  fi
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
  summary+=("$(printf '%-28s %12s executions  %s' "$target" "$runs" "$outcome")")
done
printf '%s\n' "" "${summary[@]}"
exit "$status"
