#!/bin/sh
# Checks that CMake and debian/changelog name the same release and the includes
# against the folders' direction; builds and runs every test twice: on the
# optimised build, and on a build with AddressSanitizer and UndefinedBehavior-
# Sanitizer; builds the program as someone without the presets would (plain
# Release with g++ and with clang++, and with Debian's packaging flags); builds
# the Debian package and checks it with lintian; checks formatting and
# clang-tidy; and gives each fuzzer a short run where clang is installed.
#
# The phases after the two cheap checks do not depend on each other, so they run
# at once, each in a build folder of its own, with its output in
# build/logs/<phase>.log. Once all have ended, every log is shown whole, one
# after the other, and the phases that failed are named; the script fails if
# any did.
set -eu
cd "$(dirname "$0")/.."

# Cheap, so before the builds: one version, and the folders' direction and the
# host files.
scripts/check-version.sh
scripts/check-layers.sh

jobs=$(nproc)
logs=build/logs
rm -rf "$logs"
mkdir -p "$logs"

# A build without the presets: warnings are shown but are no errors there, so a
# compiler that warns differently must not stop it. The program must then run:
# the one year 2024 makes a 375-byte file.
plain_build() {
    folder=$1
    shift
    # A fresh cache, so that the flags given now are the ones used.
    rm -f "$folder/CMakeCache.txt"
    cmake -S . -B "$folder" "$@" >"$folder.log" 2>&1 || { cat "$folder.log"; return 1; }
    cmake --build "$folder" --target zeblorin -j "$jobs" >>"$folder.log" 2>&1 || { cat "$folder.log"; return 1; }
    rm -rf "$folder/run" && mkdir "$folder/run"
    (cd "$folder/run" && printf '2024\n2024\n' | ../zeblorin >transcript)
    size=$(wc -c <"$folder/run/OSTERN.ADB")
    [ "$size" -eq 375 ] || { echo "$folder: OSTERN.ADB has $size bytes, not 375"; return 1; }
    echo "$folder: builds and runs ($(grep -c 'warning:' "$folder.log" || true) warnings)"
}

plain_builds() {
    plain_build build/plain-gcc -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ || return 1
    if command -v clang++ >/dev/null 2>&1; then
        plain_build build/plain-clang -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ || return 1
    fi
    if command -v dpkg-buildflags >/dev/null 2>&1; then
        CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
            LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
            plain_build build/plain-dpkg -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_COMPILER=g++
    fi
}

# A preset's build and every test of it, ctest with a job for every core. The
# mark after the configuration tells lint that the compile commands are there.
workflow() {
    cmake --preset "$1" && touch "$logs/$1.configured" &&
        cmake --build --preset "$1" -j "$jobs" &&
        ctest --preset "$1" -j "$jobs"
}

# The tests have run in the workflows; the package's build need not run them
# again.
package() {
    if command -v dpkg-buildpackage >/dev/null 2>&1 && command -v dh >/dev/null 2>&1 &&
        command -v lintian >/dev/null 2>&1 && command -v git >/dev/null 2>&1; then
        DEB_BUILD_OPTIONS=nocheck scripts/package.sh
    else
        echo "dpkg-buildpackage, debhelper, lintian or git missing: package build skipped"
    fi
}

# clang-tidy reads the compile commands, which the release configuration writes:
# lint waits for that step alone, not for the build.
lint() {
    if command -v clang-format >/dev/null 2>&1 && command -v clang-tidy >/dev/null 2>&1; then
        while [ ! -e "$logs/release.configured" ]; do
            [ -e "$logs/release.status" ] && { echo "lint: the release configuration failed"; return 1; }
            sleep 1
        done
        scripts/lint.sh build/release
    else
        echo "clang-format or clang-tidy missing: lint skipped"
    fi
}

fuzz() {
    if [ -x fuzz/smoke.sh ]; then
        fuzz/smoke.sh build/fuzz
    fi
}

phases="plain release sanitize package lint fuzz"

# Each phase in the background; its status in <phase>.status once it ends. The
# subshell's `set -e` does not reach into a function called in a condition, so
# every step above chains with && or returns its failure itself.
start() {
    phase=$1
    shift
    (
        began=$(date +%s)
        status=0
        "$@" >"$logs/$phase.log" 2>&1 || status=$?
        echo "$phase: $(($(date +%s) - began)) s" >"$logs/$phase.time"
        echo "$status" >"$logs/$phase.status"
    ) &
}
start plain plain_builds
start release workflow release
start sanitize workflow sanitize
start package package
start lint lint
start fuzz fuzz
wait

failed=""
for phase in $phases; do
    echo "=== $phase ($logs/$phase.log)"
    cat "$logs/$phase.log"
    [ "$(cat "$logs/$phase.status")" -eq 0 ] || failed="$failed $phase"
done
echo "=== time of each phase"
for phase in $phases; do cat "$logs/$phase.time"; done
if [ -n "$failed" ]; then
    echo "=== failed:$failed"
    exit 1
fi
echo "=== every phase passed: $phases"
