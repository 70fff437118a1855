#!/bin/bash
# Writes the licence notices of the libraries the player links into OUT_DIR:
# one file per library, taken from its Debian copyright file, and
# THIRD_PARTY_LICENSES.md listing them. Usage: third_party_notices.sh OUT_DIR PACKAGE...
set -euo pipefail
out=$1
shift
mkdir -p "$out"
main="$out/THIRD_PARTY_LICENSES.md.tmp"
{
    echo "# Third-party notices"
    echo
    echo "Dovrane Review uses the libraries below. Each one's licence and copyright"
    echo "notice, as its Debian package states them, is in the file named beside it."
    echo
} > "$main"
for package in "$@"; do
    source="/usr/share/doc/$package/copyright"
    [ -f "$source" ] || continue
    version=$(dpkg-query -W -f='${Version}' "$package" 2>/dev/null || echo "unknown")
    {
        echo "# $package $version"
        echo
        echo '```'
        cat "$source"
        echo '```'
    } > "$out/$package.md.tmp"
    mv "$out/$package.md.tmp" "$out/$package.md"
    echo "- $package $version: $package.md" >> "$main"
done
mv "$main" "$out/THIRD_PARTY_LICENSES.md"
