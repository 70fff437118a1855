#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang in build-fuzz/ (apart from
# the normal build) and runs each for a bounded time: 60 s by default, or the
# seconds given as the first argument. Further arguments name the targets to
# run (all when none). Each target starts from its seed corpus in the tree
# (fuzz/corpus/<target>/) and grows its own in build-fuzz/corpus/; an input
# that crashes, leaks or times out is kept in the tree, in
# fuzz/crashes/<target>/, where ctest replays it in the normal build
# (FuzzReplay.<target>.kept) until it is mended. The summary gives each
# target's executions. Exits 1 when any target found one.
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

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOVRANE_BUILD_FUZZ=ON \
  -DCMAKE_C_COMPILER="${compiler/clang++/clang}" -DCMAKE_CXX_COMPILER="$compiler" >/dev/null
mkdir -p "$build/corpus" "$build/crashes" "$build/logs"

summary=()
status=0
for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  seeds="$root/fuzz/corpus/$target"
  kept="$root/fuzz/crashes/$target"
  mkdir -p "$corpus"
  log="$build/logs/$target.log"
  # Each target is built just before it runs, so the first results come early.
  if ! cmake --build "$build" --parallel 3 --target "$target" >"$build/logs/$target.build.log" 2>&1; then
    summary+=("$(printf '%-28s %12s executions  %s' "$target" 0 "NOT BUILT (see $build/logs/$target.build.log)")")
    status=1
    continue
  fi
  echo "== $target for ${seconds} s"
  seed_folders=()
  [ -d "$seeds" ] && seed_folders+=("$seeds")
  if "$build/fuzz/$target" "$corpus" "${seed_folders[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$build/crashes/$target-" >"$log" 2>&1; then
    outcome="clean"
  else
    # Kept in the tree, so the normal build's ctest replays it from now on.
    mkdir -p "$kept"
    for artifact in "$build/crashes/$target-"*; do
      [ -f "$artifact" ] && cp "$artifact" "$kept/$(basename "$artifact" | sed "s/^$target-//")"
    done
    outcome="FOUND (see $log; kept in fuzz/crashes/$target/)"
    status=1
  fi
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo '?')"
  summary+=("$(printf '%-28s %12s executions  %s' "$target" "$runs" "$outcome")")
done
printf '%s\n' "" "${summary[@]}"
exit "$status"
