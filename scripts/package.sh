#!/usr/bin/env bash
# Builds the Debian package of the player into build/packages/ and checks it:
# lintian (no errors allowed) and desktop-file-validate on its desktop entry.
# Usage: scripts/package.sh [extra cmake -D options]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/build.sh "$@"
out="$root/build/packages"
mkdir -p "$out"
(cd "$root/build" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
package="$(ls -t "$out"/dovrane-review_*.deb | head -n 1)"
echo "package: $package"

desktop-file-validate "$root/maintenance/dovranereview.desktop"
# lintian exits non-zero on errors; warnings are shown and allowed.
lintian --fail-on error "$package"
echo "lintian: no errors"
echo "install: dpkg -i $package   (apt-get install -f fetches what it depends on)"
echo "remove:  dpkg -r dovrane-review"
