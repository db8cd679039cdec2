#!/bin/sh
# Checks that CMake and debian/changelog name the same release and the includes
# against the folders' direction; builds and runs every test twice: on the
# optimised build, and on a build with AddressSanitizer and UndefinedBehavior-
# Sanitizer; builds the program as someone without the presets would (plain
# Release with g++ and with clang++, and with Debian's packaging flags); builds
# the Debian package and checks it with lintian; checks formatting and
# clang-tidy; and gives each fuzzer a short run where clang is installed.
set -eu
cd "$(dirname "$0")/.."

# Cheap, so before the builds: one version, and the folders' direction and the
# host files.
scripts/check-version.sh
scripts/check-layers.sh

# A build without the presets: warnings are shown but are no errors there, so a
# compiler that warns differently must not stop it. The program must then run:
# the one year 2024 makes a 375-byte file.
plain_build() {
    folder=$1
    shift
    # A fresh cache, so that the flags given now are the ones used.
    rm -f "$folder/CMakeCache.txt"
    cmake -S . -B "$folder" "$@" >"$folder.log" 2>&1 || { cat "$folder.log"; exit 1; }
    cmake --build "$folder" --target zeblorin -j "$(nproc)" >>"$folder.log" 2>&1 || { cat "$folder.log"; exit 1; }
    rm -rf "$folder/run" && mkdir "$folder/run"
    (cd "$folder/run" && printf '2024\n2024\n' | ../zeblorin >transcript)
    size=$(wc -c <"$folder/run/OSTERN.ADB")
    [ "$size" -eq 375 ] || { echo "$folder: OSTERN.ADB has $size bytes, not 375"; exit 1; }
    echo "$folder: builds and runs ($(grep -c 'warning:' "$folder.log" || true) warnings)"
}
mkdir -p build
plain_build build/plain-gcc -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++
if command -v clang++ >/dev/null 2>&1; then
    plain_build build/plain-clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++
fi
if command -v dpkg-buildflags >/dev/null 2>&1; then
    CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
        LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
        plain_build build/plain-dpkg -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER=g++
fi

cmake --workflow --preset release
cmake --workflow --preset sanitize
# The tests have run by now; the package's build need not run them again.
if command -v dpkg-buildpackage >/dev/null 2>&1 && command -v dh >/dev/null 2>&1 &&
    command -v lintian >/dev/null 2>&1 && command -v git >/dev/null 2>&1; then
    DEB_BUILD_OPTIONS=nocheck scripts/package.sh
else
    echo "dpkg-buildpackage, debhelper, lintian or git missing: package build skipped"
fi
if command -v clang-format >/dev/null 2>&1 && command -v clang-tidy >/dev/null 2>&1; then
    scripts/lint.sh build/release
else
    echo "clang-format or clang-tidy missing: lint skipped"
fi
if [ -x fuzz/smoke.sh ]; then
    fuzz/smoke.sh build/fuzz
fi
