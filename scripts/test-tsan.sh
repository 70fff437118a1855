#!/usr/bin/env bash
# Builds the cache, decode, foundation and playback tests with ThreadSanitizer and runs
# the concurrency tests of the frame caches, film threads and playback sound. Not part of the
# default CI run (a sanitized build takes its own few minutes).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/dovrane-ccache}"
cmake --preset tsan -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache >/dev/null
cmake --build --preset tsan --parallel "$(nproc)"
ctest --preset tsan --parallel "$(nproc)"
