#!/usr/bin/env bash
# Builds the Release pelk.exe without the tests into a build folder of its
# own and writes the zip for Windows users to build/dist. Prints the zip's
# path, size and SHA-256, and pelk.exe's size and SHA-256.
set -euo pipefail
. "$(dirname "$0")/common.sh"

# Only the cross compiler and the build tools: nothing here runs under Wine.
PELK_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix mingw-w64-tools zip)
pelk_install_packages

release="$PELK_BUILD/release"
dist="$PELK_BUILD/dist"
# The files in the zip carry the date of the commit, not of the build.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git -C "$PELK_ROOT" rev-parse --git-dir >/dev/null 2>&1; then
  SOURCE_DATE_EPOCH=$(git -C "$PELK_ROOT" log -1 --format=%ct)
  export SOURCE_DATE_EPOCH
fi

log "building Release without the tests in $release"
cmake -S "$PELK_ROOT" -B "$release" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$PELK_ROOT/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DPELK_BUILD_TESTS=OFF -DPELK_DIST_DIR="$dist" >/dev/null
pelk_ccache
cmake --build "$release" -j"$(nproc)" --target pelk_package

zip=$(sed -n 's/^PELK_PACKAGE_ZIP:INTERNAL=//p' "$release/CMakeCache.txt")
exe="$release/bin/pelk.exe"
printf 'zip:       %s\n' "$zip"
printf 'zip size:  %s bytes\n' "$(stat -c %s "$zip")"
printf 'contents:  %s\n' "$(cmake -E tar tf "$zip" | tr '\n' ' ')"
printf 'zip SHA-256:      %s\n' "$(sha256sum "$zip" | cut -d' ' -f1)"
printf 'pelk.exe:  %s bytes (%s KB)\n' "$(stat -c %s "$exe")" "$(($(stat -c %s "$exe") / 1024))"
printf 'pelk.exe SHA-256: %s\n' "$(sha256sum "$exe" | cut -d' ' -f1)"
