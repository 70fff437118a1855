#!/usr/bin/env bash
# Builds the Debian package of the player into build/packages/ and checks it:
# lintian (pedantic: no error and no warning allowed), desktop-file-validate
# on its desktop entry, and every ELF file it ships hardened
# (scripts/check-hardening.sh: PIE, full RELRO, stack protector, FORTIFY, no
# executable stack).
# The package is built in a tree of its own (build/package-tree), with the
# hardening flags Debian builds its packages with (dpkg-buildflags), so the
# everyday build keeps its own flags and cache.
# Usage: scripts/package.sh [extra cmake -D options]
#   DOVRANE_PACKAGE_JOBS  compile jobs (default: every processor)
#   -DDOVRANE_PACKAGE_MAINTAINER='Name <address>'  the maintainer, given on each run
#                         (default: the one CMakeLists.txt names)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
tree="$root/build/package-tree"
out="$root/build/packages"
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/dovrane-ccache}"
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
cppflags="$(dpkg-buildflags --get CPPFLAGS)"
cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOVRANE_BUILD_TESTS=OFF \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $cppflags" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $cppflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_SHARED_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" -UDOVRANE_PACKAGE_MAINTAINER "$@" >/dev/null
maintainer="$(sed -n 's/^DOVRANE_PACKAGE_MAINTAINER:STRING=//p' "$tree/CMakeCache.txt")"
if [[ ! "$maintainer" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]]; then
  echo "package.sh: the maintainer '$maintainer' is no 'Name <address>': set -DDOVRANE_PACKAGE_MAINTAINER='Name <address>'" >&2
  exit 1
fi
cmake --build "$tree" --parallel "${DOVRANE_PACKAGE_JOBS:-$(nproc)}"
mkdir -p "$out"
(cd "$tree" && cpack -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
package="$out/dovrane-review_$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$tree/CMakeCache.txt")_amd64.deb"
echo "package: $package"

desktop-file-validate "$tree/packaging/dovranereview.desktop"
# What the package holds, not what the tree built: each of its ELF files.
unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$package" "$unpacked"
mapfile -t shipped < <(find "$unpacked" -type f -exec sh -c 'head -c 4 "$1" | grep -q "ELF"' _ {} \; -print | sort)
[ ${#shipped[@]} -gt 0 ] || { echo "package.sh: the package holds no program" >&2; exit 1; }
bash "$root/scripts/check-hardening.sh" "${shipped[@]}"
# Any warning fails the package, pedantic ones included.
lintian --pedantic --fail-on error,warning,pedantic "$package"
echo "lintian --pedantic: no error, no warning"
echo "install: dpkg -i $package   (apt-get install -f fetches what it depends on)"
echo "remove:  dpkg -r dovrane-review   (dpkg -P dovrane-review removes its last traces too)"
