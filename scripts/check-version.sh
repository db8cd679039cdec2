#!/bin/sh
# One release, named in one place: CMake's project version and the release date
# beside it (which --version and the manual page take at configure time) must be
# the version and the date of debian/changelog's newest entry.
set -eu
cd "$(dirname "$0")/.."

cmake_version=$(sed -n 's/^project(zeblorin VERSION \([^ )]*\).*/\1/p' CMakeLists.txt)
cmake_date=$(sed -n 's/^set(ZEBLORIN_RELEASE_DATE \([^ )]*\))$/\1/p' CMakeLists.txt)
changelog_version=$(sed -n '1s/^zeblorin (\([^)]*\)).*/\1/p' debian/changelog)
# The trailer of the newest entry: " -- Name <address>  Fri, 25 Dec 2026 ...".
changelog_stamp=$(sed -n '/^ -- /{s/^ -- .*>  //p;q}' debian/changelog)
changelog_date=
# date reads an empty text as today, so only a stamp that is there is read.
[ -z "$changelog_stamp" ] || changelog_date=$(date -u -d "$changelog_stamp" +%Y-%m-%d 2>/dev/null || true)

[ -n "$cmake_version" ] && [ -n "$cmake_date" ] ||
    { echo "check-version: CMakeLists.txt names no version or no release date"; exit 1; }
[ -n "$changelog_version" ] && [ -n "$changelog_date" ] ||
    { echo "check-version: debian/changelog's newest entry has no readable version or date"; exit 1; }
[ "$cmake_version" = "$changelog_version" ] ||
    { echo "check-version: CMake says $cmake_version, debian/changelog $changelog_version"; exit 1; }
[ "$cmake_date" = "$changelog_date" ] ||
    { echo "check-version: CMake's release date is $cmake_date, debian/changelog's $changelog_date"; exit 1; }
echo "version $cmake_version of $cmake_date, in CMake and debian/changelog"
