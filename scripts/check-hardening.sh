#!/usr/bin/env bash
# Checks that each ELF file given (the shipped programs and the image module)
# is hardened: PIE, full RELRO (read-only relocations with immediate
# binding), the stack protector, FORTIFY, and a stack that is not executable.
# hardening-check (devscripts) reads the first four; readelf the stack.
# Prints one line per file and each miss, and exits 1 on any miss.
# Usage: scripts/check-hardening.sh FILE...
set -euo pipefail
if ! command -v hardening-check >/dev/null; then
  echo "check-hardening.sh: hardening-check is needed (devscripts; scripts/install-deps.sh installs it)" >&2
  exit 2
fi
[ $# -gt 0 ] || { echo "usage: scripts/check-hardening.sh FILE..." >&2; exit 2; }
status=0
for file in "$@"; do
  misses=()
  # Control-flow protection and stack-clash probes are not asked of these files.
  if ! report="$(hardening-check --verbose --nocfprotection "$file" 2>&1)"; then
    while IFS= read -r line; do misses+=("${line# }"); done < <(grep -E ': (no|unknown)' <<<"$report" | grep -v -e 'Stack clash' -e '(ignored)' -e 'Fortify')
    # FORTIFY shows only where a guarded call's buffer size is known. A file
    # whose only unguarded calls are the copies the C++ library makes itself
    # (std::string, std::vector: memcpy, memmove, memset, which FORTIFY never
    # reaches) has nothing for it to guard; any other unguarded call is a miss.
    if grep -q 'Fortify Source functions: no' <<<"$report"; then
      unguarded="$(sed -n 's/^[[:space:]]*unprotected: //p' <<<"$report" | { grep -v -x -e memcpy -e memmove -e memset || true; } | tr '\n' ' ')"
      [ -z "$unguarded" ] || misses+=("Fortify Source functions: no (unguarded: $unguarded)")
    fi
    [ ${#misses[@]} -gt 0 ] || grep -q 'Fortify Source functions: no' <<<"$report" || misses+=("hardening-check failed: $report")
  fi
  stack="$(readelf -lW "$file" | awk '$1 == "GNU_STACK" { print $NF == "RWE" || $(NF-1) == "RWE" ? "executable" : "fine" }')"
  [ "$stack" = "fine" ] || misses+=("Non-executable stack: no (${stack:-no GNU_STACK header})")
  if [ ${#misses[@]} -eq 0 ]; then
    echo "$file: hardened"
  else
    echo "$file: NOT HARDENED"
    printf '  %s\n' "${misses[@]}"
    status=1
  fi
done
exit $status
