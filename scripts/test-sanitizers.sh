#!/usr/bin/env bash
# Builds and runs the sanitizer trees, apart from the normal build:
#   build-asan/ (CMake preset "asan"): AddressSanitizer with
#     UndefinedBehaviorSanitizer over the unit suites of every reader and
#     parser (media, codec, playlist, colour, session messages, automation,
#     tracker answers, export jobs, settings, the update manifest, the relay)
#     and every fuzz target's replay of its kept corpus, those of the
#     automation commands and the session intake over the player's own library
#     among them;
#   build-tsan/ (preset "tsan"): ThreadSanitizer over the suites of the
#     threaded parts (the worker pool, the frame caches, decode workers, film
#     threads, sound, the codec pool, the export queue, the session server
#     and client, the tracker worker, the settings history writer, online
#     review, the viewer's scopes, the stream companion), and the player itself
#     through four end-to-end suites (ThreadTree.<suite>: the start, playing
#     with A/B, a session of two seats, an export).
#     The conversion's bit-for-bit check over every pixel format and thread
#     count is left to the other two trees: its threads are mostly FFmpeg's,
#     and ThreadSanitizer slows it past a suite's time.
# The checks of the source tree alone (label "source") are left to the normal
# tree: they read no build, so a sanitizer tree would only repeat them.
# Only the targets those runs need are built, so the trees cost a fraction of
# the normal build; the address tree compiles the feature libraries (the
# player's own, the interface, the notes, the viewer, the network, sessions,
# trackers, export, updates, the relay, playlists, automation, settings,
# colour, dictation, versions) and the floors its suites link but do not test
# (the platform, the foundation, the frame caches, the GPU upload, playback)
# at -O0, still instrumented, and keeps the engine's readers, decoders and
# codec and the model at -O1 (DOVRANE_UNOPTIMISED_LIBRARIES in
# CMakePresets.json); its test files leave UndefinedBehaviorSanitizer to the
# code under test (DOVRANE_TEST_CHECKS). Any report fails its case
# (halt_on_error). The address tree, and the thread tree's decode suites and
# checked players, clear a freed range's shadow by writing up to 64 MB
# (clear_shadow_mmap_threshold), so frame buffers reuse shadow already in
# memory. Prints each tree's build and test times.
# --build-only builds the trees and runs nothing; --test-only runs the suites
# of trees built before. DOVRANE_BUILD_JOBS=N compiles N at a time (the
# processors by default; .ci/run starts the trees early with two); the
# suites run one entry a processor, one more on two or three (scripts/test-jobs.sh).
# Usage: scripts/test-sanitizers.sh [--build-only|--test-only] [asan] [tsan]   (both trees when none named)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/dovrane-ccache}"
processors=$(nproc)
jobs=$(bash scripts/test-jobs.sh)
build=1 run=1
case "${1:-}" in
  --build-only) run=0; shift ;;
  --test-only) build=0; shift ;;
esac
trees=("$@")
[ ${#trees[@]} -eq 0 ] && trees=(asan tsan)

status=0
for tree in "${trees[@]}"; do
  start=$(date +%s)
  if [ $build -eq 1 ]; then
    cmake --preset "$tree" >/dev/null
    cmake --build --preset "$tree" --parallel "${DOVRANE_BUILD_JOBS:-$processors}" || { status=1; continue; }
  fi
  built=$(date +%s)
  if [ $run -eq 1 ]; then
    bash scripts/test-seed-costs.sh "$root/build-$tree"
    # The thread tree's end-to-end entries each ask for one checked player
    # (tests/app/CMakeLists.txt): as many run at once as there are processors.
    spec="$root/build-$tree/checked-players.json"
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"checked_players": [{"id": "0", "slots": %d}]}]}\n' \
      "$processors" >"$spec"
    ctest --preset "$tree" --parallel "$jobs" --resource-spec-file "$spec" || status=1
  fi
  done_at=$(date +%s)
  echo "$tree: build time $((built - start)) s, test time $((done_at - built)) s, on $processors processors, $jobs entries at once"
done
exit $status
