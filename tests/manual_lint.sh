#!/bin/sh
# The manual page as mandoc reads it: not a warning, not an error. Exit 77 (the
# test's skip status) where mandoc is not installed.
set -eu
command -v mandoc >/dev/null 2>&1 || { echo "mandoc is not installed: skipped"; exit 77; }
mandoc -T lint -W warning "$1"
echo "the manual page is clean"
