#!/bin/sh
# Builds and runs every test twice: on the optimised build, and on a build with
# AddressSanitizer and UndefinedBehaviorSanitizer; checks formatting and
# clang-tidy; and gives each fuzzer a short run where clang is installed.
set -eu
cd "$(dirname "$0")/.."
cmake --workflow --preset release
cmake --workflow --preset sanitize
if command -v clang-format >/dev/null 2>&1 && command -v clang-tidy >/dev/null 2>&1; then
    scripts/lint.sh build/release
else
    echo "clang-format or clang-tidy missing: lint skipped"
fi
if [ -x fuzz/smoke.sh ]; then
    fuzz/smoke.sh build/fuzz
fi
