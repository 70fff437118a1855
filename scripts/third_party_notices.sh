#!/bin/bash
# Writes the licence notices of the libraries the programs use into OUT_DIR:
# one file per Debian package, taken from its copyright file, and
# THIRD_PARTY_LICENSES.md listing them.
# Usage: third_party_notices.sh OUT_DIR PROGRAM... -- PACKAGE...
# The packages of the shared libraries each PROGRAM names itself are found
# from the program, so the list follows what the build links; the PACKAGEs
# after "--" are those compiled in (headers, static code), which a program
# does not name.
set -euo pipefail
out=$1
shift
programs=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    programs+=("$1")
    shift
done
[ $# -gt 0 ] && shift
compiled_in=("$@")

# The file of each library a program asks the loader for, as the loader finds it.
linked_library_files() {
    local program soname
    for program in "$@"; do
        local found
        found=$(ldd "$program")
        for soname in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
            echo "$found" | awk -v name="$soname" '$1 == name && $3 ~ /^\// { print $3 }'
        done
    done | sort -u
}

# The Debian package owning each file; a file of no package (one of our own
# libraries) is skipped. Debian lists a library under /usr/lib or /lib.
owning_packages() {
    local file candidates=()
    for file in "$@"; do
        candidates+=("$file" "$(readlink -f "$file")")
        case "$file" in
            /usr/*) candidates+=("${file#/usr}") ;;
            *) candidates+=("/usr$file") ;;
        esac
    done
    [ ${#candidates[@]} -gt 0 ] || return 0
    # dpkg fails for the candidates it does not know; the others still count.
    { dpkg -S "${candidates[@]}" 2>/dev/null || true; } | sed -n 's/^\([^:,]*\)[:,].*/\1/p' | sort -u
}

mapfile -t files < <(linked_library_files "${programs[@]}")
mapfile -t packages < <({ owning_packages "${files[@]}"; printf '%s\n' "${compiled_in[@]}"; } | sed '/^$/d' | sort -u)

mkdir -p "$out"
# A library the build no longer links leaves no notice behind.
rm -f "$out"/*.md
main="$out/THIRD_PARTY_LICENSES.md.tmp"
{
    echo "# Third-party notices"
    echo
    echo "Dovrane Review uses the libraries below. Each one's licence and copyright"
    echo "notice, as its Debian package states them, is listed under its name."
    echo
} > "$main"
for package in "${packages[@]}"; do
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
    echo "- $package $version" >> "$main"
done
mv "$main" "$out/THIRD_PARTY_LICENSES.md"
