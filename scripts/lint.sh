#!/bin/sh
# Fails on code that clang-format would change, and on any clang-tidy finding in
# the program's own code. Needs the compile commands of a configured build
# folder (default build/release).
set -eu
cd "$(dirname "$0")/.."
build=${1:-build/release}
sources=$(find app console calendar calendar_file agenda_db channel failure host tests fuzz -name '*.cpp' -o -name '*.h' | sort)

# shellcheck disable=SC2086
clang-format --dry-run --Werror $sources
echo "clang-format: every file is formatted"

program=$(find app console calendar calendar_file agenda_db channel failure host -name '*.cpp' ! -name '*_test.cpp' | sort)
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
# shellcheck disable=SC2086
echo $program | tr ' ' '\n' | xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet > "$log" 2>&1 || status=$?
# The counts of warnings suppressed in system headers are noise.
grep -v 'warnings generated\.$' "$log" || true
[ "$status" -eq 0 ] || { echo "clang-tidy: findings above"; exit 1; }
echo "clang-tidy: no findings"
