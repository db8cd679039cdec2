#!/bin/sh
# Builds and runs every test twice: on the optimised build, and on a build with
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -eu
cd "$(dirname "$0")/.."
cmake --workflow --preset release
cmake --workflow --preset sanitize
